/*
 * Checks the pick list helpers, where each entry is a field letter followed by its value. Grid
 * lines are 1-based, and the line just past the last entry is an empty line that accepts inserts
 * but is never deleted.
 */
#include "core/settings/pick_list.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

TEST(PickList, ValuesOfOneFieldInListOrder) {
    const PickList list = {"R山田", "B事業", "R佐藤", "Xother", "", "N鈴木, 一郎", "R"};
    // Only entries that start with R count, so the bare "R" gives an empty value and the empty
    // entry matches no letter.
    EXPECT_EQ(pickValues(list, 'R'), (std::vector<std::string>{"山田", "佐藤", ""}));
    EXPECT_EQ(pickValues(list, 'N'), (std::vector<std::string>{"鈴木, 一郎"}));
    EXPECT_TRUE(pickValues(list, 'T').empty());
    EXPECT_EQ(pickListFieldOf("N鈴木")->slot, 35);
    EXPECT_FALSE(pickListFieldOf("Xother"));
    EXPECT_FALSE(pickListFieldOf(""));
}

TEST(PickList, KeyIsTheLetterBeforeTheParenthesis) {
    for (const PickListField& f : kPickListFields) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(keyOfFieldName(f.name), f.key);
    }
    EXPECT_FALSE(keyOfFieldName("測量者"));
    EXPECT_FALSE(keyOfFieldName(")"));
}

TEST(PickList, AddGoesInAtTheCursorLine) {
    PickList list = {"R1", "R2"};
    ASSERT_TRUE(insertPickEntry(list, 1, 'B', "first"));
    ASSERT_TRUE(insertPickEntry(list, 4, 'T', "on the empty line"));
    ASSERT_TRUE(insertPickEntry(list, 3, 'N', "a, \"b\""));
    EXPECT_EQ(list, (PickList{"Bfirst", "R1", "Na, \"b\"", "R2", "Ton the empty line"}));
    EXPECT_FALSE(insertPickEntry(list, 7, 'R', "past the grid"));
    EXPECT_FALSE(insertPickEntry(list, 0, 'R', "above the grid"));
    EXPECT_FALSE(insertPickEntry(list, 1, 'R', ""));
    EXPECT_EQ(list.size(), 5u);
}

TEST(PickList, TheFiveHundredAndFirstEntryIsTheLast) {
    PickList list(kPickListLimit - 1, "Rx");
    ASSERT_TRUE(canAddPickEntry(list));
    ASSERT_TRUE(insertPickEntry(list, 1, 'R', "501st"));
    EXPECT_EQ(list.size(), kPickListLimit);
    EXPECT_FALSE(canAddPickEntry(list));
    EXPECT_FALSE(insertPickEntry(list, 1, 'R', "502nd"));
    EXPECT_FALSE(insertPickEntry(list, 502, 'R', "502nd"));
    EXPECT_EQ(list.size(), kPickListLimit);
    EXPECT_EQ(list.front(), "R501st");
}

TEST(PickList, DeleteTakesOnlyRealEntries) {
    struct Case {
        const char* name;
        int a, b;
        PickList left;
        int cursor;
    };
    const Case cases[] = {
        {"one line", 2, 2, {"R1", "R3", "R4"}, 2},
        {"upwards selection", 3, 2, {"R1", "R4"}, 2},
        {"selection reaching the empty last line", 3, 5, {"R1", "R2"}, 3},
        {"everything and the empty line", 5, 1, {}, 1},
        {"only the empty line", 5, 5, {"R1", "R2", "R3", "R4"}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PickList list = {"R1", "R2", "R3", "R4"};
        EXPECT_EQ(deletePickEntries(list, c.a, c.b), c.cursor);
        EXPECT_EQ(list, c.left);
    }
}

}  // namespace
}  // namespace kestrova
