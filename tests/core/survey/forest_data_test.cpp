/*
 * Tests how the survey details kept in a sheet's SysTable slots are read and written:
 * readSurveyDate and surveyDateText for dates, storedAreaText and halfWidthText for full-width
 * input, and readForestData to turn a table back into ForestData. storeForestData writes to the
 * working sheet and converts the area text, leaving the stored sheets alone. copyForestData writes
 * to one stored sheet with the area as typed, leaving the working sheet alone.
 */
#include "core/survey/forest_data.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "core/survey/forest_slots.h"
#include "core/survey/sys_table.h"

namespace kestrova {
namespace {

TEST(ForestData, SurveyDateTexts) {
    struct Case {
        const char* text;
        std::optional<CalendarDate> date;
    };
    // By these cases, two-digit years 00–29 read as 2000s and 30–99 as 1900s. Leap days follow the
    // Gregorian rule (1900 fails, 2000 passes). Year 1600, full-width digits, explicit signs,
    // extra parts and hyphens are all rejected.
    const Case cases[] = {
        {"2024/04/05", CalendarDate{2024, 4, 5}},
        {"2024/4/5", CalendarDate{2024, 4, 5}},
        {" 1999/12/31 ", CalendarDate{1999, 12, 31}},
        {"24/4/5", CalendarDate{2024, 4, 5}},
        {"29/12/31", CalendarDate{2029, 12, 31}},
        {"30/1/1", CalendarDate{1930, 1, 1}},
        {"00/02/29", CalendarDate{2000, 2, 29}},
        {"2024/02/29", CalendarDate{2024, 2, 29}},
        // Texts that look like a date to a "third character is a slash" test.
        {"12/ab", std::nullopt},
        {"12/ab/cd", std::nullopt},
        {"12/4", std::nullopt},
        {"", std::nullopt},
        {"2023/02/29", std::nullopt},
        {"1900/02/29", std::nullopt},
        {"2024/13/01", std::nullopt},
        {"2024/00/10", std::nullopt},
        {"2024/4/31", std::nullopt},
        {"2024/4/5/6", std::nullopt},
        {"2024/4/5x", std::nullopt},
        {"2024/+4/5", std::nullopt},
        {"024/4/5", std::nullopt},
        {"1600/12/31", std::nullopt},
        {"２０２４/4/5", std::nullopt},
        {"2024-04-05", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(readSurveyDate(c.text), c.date);
    }
    EXPECT_EQ(surveyDateText({2024, 4, 5}), "2024/04/05");
    EXPECT_EQ(surveyDateText({1601, 12, 31}), "1601/12/31");
}

// Only a text that readSurveyDate rejects is cleared. A short form it accepts stays exactly as
// typed and is not rewritten with a four-digit year.
TEST(ForestData, OpeningDropsOnlyATextThatIsNoDate) {
    SysTable sys;
    sys.setText(kSurveyDateSlot, "12/ab");
    dropUnreadableSurveyDate(sys);
    EXPECT_EQ(sys.text(kSurveyDateSlot), "");
    sys.setText(kSurveyDateSlot, "24/4/5");
    dropUnreadableSurveyDate(sys);
    EXPECT_EQ(sys.text(kSurveyDateSlot), "24/4/5");
}

TEST(ForestData, AreaTextIsHalfWidthLowerCase) {
    // Full-width ASCII forms and the ideographic space become half-width, and letters are then
    // lower-cased.
    const std::pair<const char*, const char*> cases[] = {
        {"１２．３４ＨＡ", "12.34ha"},
        {"12.34HA", "12.34ha"},
        {"　１，２３４．５ｈａ　", " 1,234.5ha "},
        {"！～＠［］｛｝", "!~@[]{}"},
        // Half-width kana stay half-width, other Japanese stays as it is.
        {"ﾍｸﾀｰﾙ面積", "ﾍｸﾀｰﾙ面積"},
        {"約３ヘクタール", "約3ヘクタール"},
        // Just outside the full-width ASCII range: the white parentheses and the yen sign.
        {"｟｠￥", "｟｠￥"},
        {"", ""},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(storedAreaText(typed), stored);
    }
    // halfWidthText converts to half-width without lower-casing.
    EXPECT_EQ(halfWidthText("ＡＢＣａｂｃ"), "ABCabc");
}

// Fills every field, including text with a full-width space, double quotes and a comma, so the
// round trip below must keep them intact.
ForestData sample() {
    ForestData d;
    d.surveyor = "山田　太郎";
    d.surveyDate = "2024/04/05";
    d.projectName = "森林環境保全整備事業";
    d.projectCategory = "間伐";
    d.applicationNumber = "R6-12";
    d.ownerAddress = "東京都千代田区1-2,3";
    d.ownerName = "佐藤 \"花子\"";
    d.site = "大字北山字奥";
    d.treeSpecies = "スギ";
    d.standAge = "45";
    d.area = "１２．３４ＨＡ";
    d.remarks = "備考";
    d.excludedLand = true;
    return d;
}

TEST(ForestData, OkStoresTheWorkingSheetWithTheAreaConverted) {
    Workspace ws;
    const SurveySheet storedBefore = ws.stored[0];
    storeForestData(ws, sample());
    const SysTable& sys = ws.working.sys;
    EXPECT_EQ(sys.text(kSurveyorSlot), "山田　太郎");
    EXPECT_EQ(sys.text(kSurveyDateSlot), "2024/04/05");
    EXPECT_EQ(sys.text(kOwnerNameSlot), "佐藤 \"花子\"");
    EXPECT_EQ(sys.text(kRemarksSlot), "備考");
    EXPECT_EQ(sys.text(kTypedAreaSlot), "12.34ha");
    // The check box is stored as the number 1, not as text.
    EXPECT_TRUE(sys[kExcludedLandSlot].isNumber());
    EXPECT_EQ(sys.number(kExcludedLandSlot), 1.0);
    EXPECT_EQ(ws.stored[0], storedBefore);  // the stored copy waits for the save-only copy

    ForestData back = readForestData(sys);
    ForestData expected = sample();
    expected.area = "12.34ha";
    // Reading back gives the sample unchanged except for the area, which was converted when
    // stored.
    EXPECT_EQ(back, expected);
}

TEST(ForestData, CopyGoesToTheStoredSheetAsTyped) {
    Workspace ws;
    // The active sheet is 2, yet the copy targets stored sheet 3 by index.
    ws.activeSheet = 2;
    const SysTable workingBefore = ws.working.sys;
    ASSERT_TRUE(copyForestData(ws, 3, sample()));
    EXPECT_EQ(readForestData(ws.stored[3].sys), sample());
    EXPECT_EQ(ws.stored[3].sys.text(kTypedAreaSlot), "１２．３４ＨＡ");
    EXPECT_EQ(ws.working.sys, workingBefore);

    // A second copy overwrites the first, the cleared check box included.
    ForestData other;
    other.ownerName = "鈴木";
    ASSERT_TRUE(copyForestData(ws, 3, other));
    EXPECT_EQ(readForestData(ws.stored[3].sys), other);
    EXPECT_EQ(ws.stored[3].sys.number(kExcludedLandSlot), 0.0);

    // Sheet indices 10 and -1 both make copyForestData return false.
    EXPECT_FALSE(copyForestData(ws, 10, other));
    EXPECT_FALSE(copyForestData(ws, -1, other));
}

TEST(ForestData, CheckBoxReadsTheSlotAsAWholeNumber) {
    SysTable sys;
    sys.setText(kExcludedLandSlot, "1");
    EXPECT_TRUE(readForestData(sys).excludedLand);
    // A number in the slot is rounded to a whole number, so 0.6 counts as checked. Empty text
    // reads as unchecked.
    sys.setNumber(kExcludedLandSlot, 0.6);  // rounds to 1
    EXPECT_TRUE(readForestData(sys).excludedLand);
    sys.setText(kExcludedLandSlot, "");
    EXPECT_FALSE(readForestData(sys).excludedLand);
}

}  // namespace
}  // namespace kestrova
