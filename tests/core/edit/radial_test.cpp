#include "core/edit/radial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/survey/traverse.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;

// Five traverse legs and the open line 6.
SurveySheet fiveLegs() {
    return SheetBuilder()
        .leg(0, 0, 10)
        .leg(90, 0, 10)
        .leg(180, 0, 10)
        .leg(90, 0, 10)
        .leg(0, 0, 10)
        .sheet();
}

// 始点 of grid lines 1..rowCount.
std::vector<int> startColumn(const SurveySheet& sheet) {
    std::vector<int> starts;
    for (int line = 1; line <= sheet.rowCount; ++line)
        starts.push_back(sheet.rows[line - 1].startLabel);
    return starts;
}

// The grid paints a line's labels red when its end is not its start + 1.
bool shownRed(const SurveySheet& sheet, int line) {
    const SurveyRow& labels = sheet.rows[line - 1];
    return labels.endLabel != labels.startLabel + 1;
}

GridSelection at(int line, int col = kColAzimuth) { return singleCell({line, col}); }

TEST(Radial, ChainsFromTheStationOfTheLineAbove) {
    struct Step {
        int line;
        std::vector<int> starts;  // 始点 of lines 1..6 afterwards
        std::vector<int> from;    // fromPoint of legs 1..6
    };
    const Step steps[] = {
        {3, {0, 1, 1, 3, 4, 5}, {1, 2, 1, 4, 5, 6}},  // 1 -> 3
        {4, {0, 1, 1, 1, 4, 5}, {1, 2, 1, 1, 5, 6}},  // 1 -> 4 as well
        {3, {0, 1, 2, 1, 4, 5}, {1, 2, 3, 1, 5, 6}},  // 2 -> 3 again
        {2, {0, 0, 2, 1, 4, 5}, {1, 0, 3, 1, 5, 6}},  // 0 -> 2
        {5, {0, 0, 2, 1, 1, 5}, {1, 0, 3, 1, 1, 6}},  // follows line 4's station
        {4, {0, 0, 2, 3, 1, 5}, {1, 0, 3, 4, 1, 6}},  // released; line 5 keeps 1
    };
    SurveySheet sheet = fiveLegs();
    for (const Step& s : steps) {
        SCOPED_TRACE("toggle line " + std::to_string(s.line));
        auto out = toggleRadial(sheet, at(s.line, kColSlope));
        ASSERT_TRUE(out);
        EXPECT_EQ(out->selection, at(s.line, kColSlope));
        EXPECT_EQ(out->editText, std::optional<std::string>("10.00"));
        EXPECT_EQ(out->redraw, Redraw::DrawQuietly);
        EXPECT_EQ(startColumn(sheet), s.starts);
        for (int k = 1; k <= 6; ++k) {
            const SurveyRow& leg = sheet.rows[k];
            EXPECT_EQ(leg.fromPoint, s.from[k - 1]) << "leg " << k;
            const bool radial = leg.fromPoint != k;
            EXPECT_EQ(leg.radialMark, radial ? leg.fromPoint : kTraverseMark) << "leg " << k;
            EXPECT_EQ(shownRed(sheet, k), radial) << "line " << k;
        }
    }
}

TEST(Radial, ShotIsMeasuredFromItsStation) {
    SurveySheet sheet = fiveLegs();
    ASSERT_TRUE(toggleRadial(sheet, at(3)));
    auto r = computeTraverse(sheet);
    ASSERT_TRUE(r);
    // Leg 3 (180, 10 m) now leaves point 1 at (0, -10) and lands on the origin.
    EXPECT_NEAR(r->x[3], 0.0, 1e-9);
    EXPECT_NEAR(r->y[3], 0.0, 1e-9);
}

TEST(Radial, FirstAndOpenLineAreLeftAlone) {
    for (int line : {1, 6}) {
        SCOPED_TRACE(line);
        SurveySheet sheet = fiveLegs();
        sheet.sys.setNumber(10, 1);
        const SurveySheet before = sheet;
        EXPECT_FALSE(toggleRadial(sheet, at(line)));
        EXPECT_EQ(sheet, before);
    }
    // At 500 legs the last line is still the one that takes the next entry.
    SurveySheet full = fiveLegs();
    full.rowCount = kPointLimit;
    const SurveySheet before = full;
    EXPECT_FALSE(toggleRadial(full, at(kPointLimit)));
    EXPECT_EQ(full, before);
    EXPECT_TRUE(toggleRadial(full, at(kPointLimit - 1)));
}

TEST(Radial, SetAndReleaseRestoresTheLeg) {
    SurveySheet sheet = fiveLegs();
    const SurveySheet before = sheet;
    ASSERT_TRUE(toggleRadial(sheet, at(4)));
    EXPECT_NE(sheet, before);
    ASSERT_TRUE(toggleRadial(sheet, at(4)));
    EXPECT_EQ(sheet, before);
}

TEST(Radial, StationIsAlwaysAnEarlierPoint) {
    // Labels as a damaged file may hold them: the line above claims to start at the
    // previous point of this line, or at a point not yet reached.
    for (int claimed : {2, 3, 7, -4}) {
        SCOPED_TRACE(claimed);
        SurveySheet sheet = fiveLegs();
        sheet.rows[1].startLabel = claimed;
        EXPECT_EQ(radialStationFor(sheet, 3), 1);
        ASSERT_TRUE(toggleRadial(sheet, at(3)));
        EXPECT_EQ(sheet.rows[3].fromPoint, 1);
    }
    SurveySheet sheet = fiveLegs();
    sheet.rows[1].startLabel = 0;
    EXPECT_EQ(radialStationFor(sheet, 3), 0);
}

}  // namespace
}  // namespace kestrova
