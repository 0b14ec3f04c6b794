#include "core/survey/statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "core/survey/numbers.h"
#include "core/survey/traverse.h"

namespace kestrova {
namespace {

struct Leg {
    double azimuth;
    double verticalAngle;
    double slopeDistance;
    int station = -1;  // radial shot from this point; -1 for a traverse leg
};

// A sheet as the grid leaves it: the legs, then the open entry line.
SurveySheet sheetOf(const std::vector<Leg>& legs) {
    SurveySheet sheet = makeStartSheet();
    int k = 0;
    for (const Leg& leg : legs) {
        ++k;
        SurveyRow& row = sheet.rows[k];
        row.azimuth = leg.azimuth;
        row.verticalAngle = leg.verticalAngle;
        row.slopeDistance = leg.slopeDistance;
        if (leg.station >= 0) {
            row.fromPoint = leg.station;
            row.radialMark = leg.station;
            sheet.rows[k - 1].startLabel = leg.station;
        }
    }
    sheet.rowCount = k + 1;
    return sheet;
}

TraverseResult resultOf(const SurveySheet& sheet) {
    return computeTraverse(sheet).value_or(TraverseResult{});
}

std::map<std::string, std::string> tableOf(const SurveySheet& sheet) {
    TraverseResult result = resultOf(sheet);
    auto rows = statisticsTable(computeStatistics(sheet, result), result);
    return {rows.begin(), rows.end()};
}

TEST(SurveyStatistics, TableLabelsOrderAndFormats) {
    // Three sides of 100 m and one of 99 m: the last point misses the start 1 m east.
    SurveySheet sheet = sheetOf({{0, 0, 100}, {90, 0, 100}, {180, 0, 100}, {270, 0, 99}});
    TraverseResult result = resultOf(sheet);
    auto table = statisticsTable(computeStatistics(sheet, result), result);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"測点数", "4"},
        {"面積 (ha)", "0.994987"},
        {"測量精度", "1/ 399"},
        {"Ｘ座標誤差 (m)", "1.000000"},
        {"Ｙ座標誤差 (m)", "0.000000"},
        {"方位誤差 (度)", "270.000"},
        {"距離誤差 (m)", "1.000"},
        {"総斜距離 (m)", "399.000"},
        {"総水平距離 (m)", "399.000"},
        {"最大高低角 (度)", "0.000"},
        {"最小高低角 (度)", "0.000"},
        {"平均高低角 (度)", "0.000"},
        {"最高位置 (m)", "0.000"},
        {"最低位置 (m)", "0.000"},
    };
    EXPECT_EQ(table, expected);
}

TEST(SurveyStatistics, Cases) {
    struct Case {
        const char* name;
        std::vector<Leg> legs;
        std::map<std::string, std::string> texts;  // only the figures the case is about
    };
    const Case cases[] = {
        {"empty sheet",
         {},
         {{"測点数", "0"},
          {"面積 (ha)", "0.000000"},
          {"測量精度", "1/ 300"},
          {"Ｘ座標誤差 (m)", "0.000000"},
          {"Ｙ座標誤差 (m)", "0.000000"},
          {"方位誤差 (度)", "0.000"},
          {"距離誤差 (m)", "0.000"},
          {"総斜距離 (m)", "0.000"},
          {"総水平距離 (m)", "0.000"},
          {"最大高低角 (度)", "0.000"},
          {"最小高低角 (度)", "0.000"},
          {"平均高低角 (度)", "0.000"},
          {"最高位置 (m)", "0.000"},
          {"最低位置 (m)", "0.000"}}},
        {"closed square: no way back, direction 0",
         {{0, 0, 100}, {90, 0, 100}, {180, 0, 100}, {270, 0, 100}},
         {{"測量精度", "1/ 300"},
          {"面積 (ha)", "1.000000"},
          {"方位誤差 (度)", "0.000"},
          {"距離誤差 (m)", "0.000"}}},
        {"closure 1 m east: way back points west",
         {{90, 0, 1}},
         {{"Ｘ座標誤差 (m)", "1.000000"},
          {"Ｙ座標誤差 (m)", "0.000000"},
          {"方位誤差 (度)", "270.000"},
          {"距離誤差 (m)", "1.000"}}},
        {"closure 1 m north: shown north positive, way back south",
         {{0, 0, 1}},
         {{"Ｙ座標誤差 (m)", "1.000000"}, {"方位誤差 (度)", "180.000"}}},
        {"closure 1 m west: way back east",
         {{270, 0, 1}},
         {{"Ｘ座標誤差 (m)", "-1.000000"}, {"方位誤差 (度)", "90.000"}}},
        {"closure 1 m south: 360 folds to 0",
         {{180, 0, 1}},
         {{"Ｙ座標誤差 (m)", "-1.000000"}, {"方位誤差 (度)", "0.000"}}},
        {"closure north-east: way back south-west",
         {{45, 0, 2}},
         {{"方位誤差 (度)", "225.000"}, {"距離誤差 (m)", "2.000"}}},
        {"level survey",
         {{0, 0, 30}, {120, 0, 40}, {250, 0, 35}},
         {{"最高位置 (m)", "0.000"},
          {"最低位置 (m)", "0.000"},
          {"最大高低角 (度)", "0.000"},
          {"最小高低角 (度)", "0.000"},
          {"総斜距離 (m)", "105.000"},
          {"総水平距離 (m)", "105.000"}}},
        {"height -5.004 is cut down to -5.01",
         {{0, -30, 10.008}},
         {{"最低位置 (m)", "-5.010"},
          {"最高位置 (m)", "0.000"},
          {"最大高低角 (度)", "-30.000"},
          {"最小高低角 (度)", "-30.000"},
          {"平均高低角 (度)", "30.000"}}},
        {"height 5.004 is cut down to 5.00",
         {{0, 30, 10.008}},
         {{"最高位置 (m)", "5.000"}, {"最低位置 (m)", "0.000"}}},
        {"angles: extremes and slope-weighted mean of their size",
         {{0, 10, 100}, {90, -20, 50}},
         {{"最大高低角 (度)", "10.000"},
          {"最小高低角 (度)", "-20.000"},
          {"平均高低角 (度)", "13.333"},
          {"総斜距離 (m)", "150.000"},
          {"総水平距離 (m)", "145.465"}}},
        {"a plumb leg is the steepest there is, not a missing one",
         {{0, -90, 5}},
         {{"最大高低角 (度)", "-90.000"}, {"最小高低角 (度)", "-90.000"}}},
        {"zero-length legs count as points but weigh nothing in the mean",
         {{0, 20, 0}, {0, 0, 0}},
         {{"測点数", "2"}, {"平均高低角 (度)", "0.000"}, {"最大高低角 (度)", "20.000"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = tableOf(sheetOf(c.legs));
        for (const auto& [label, text] : c.texts) {
            ASSERT_TRUE(table.count(label)) << label;
            EXPECT_EQ(table[label], text) << label;
        }
    }
}

TEST(SurveyStatistics, OpenEntryLineIsNotCounted) {
    SurveySheet sheet = sheetOf({{0, 10, 20}});
    // Something left on the open line (a file may carry it) stays out of the figures.
    sheet.rows[2].slopeDistance = 50;
    sheet.rows[2].verticalAngle = 40;
    SurveyStatistics s = computeStatistics(sheet, resultOf(sheet));
    EXPECT_EQ(s.pointCount, 1);
    EXPECT_DOUBLE_EQ(s.totalSlopeDistance, 20);
    EXPECT_DOUBLE_EQ(s.maxVerticalAngle, 10);
    ASSERT_EQ(s.profile.size(), 2u);
}

TEST(SurveyStatistics, HeightsAccumulateInGridOrderThroughRadialShots) {
    // Legs of +2.00, +3.00, then a shot of -1.01 back from station 1, then level.
    SurveySheet sheet =
        sheetOf({{0, 30, 4.008}, {90, 30, 6.008}, {180, -30, 2.008, 1}, {270, 0, 5}});
    ASSERT_TRUE(sheet.isRadial(3));
    SurveyStatistics s = computeStatistics(sheet, resultOf(sheet));

    ASSERT_EQ(s.profile.size(), 5u);
    const double heights[] = {0.0, 2.0, 5.0, 5.0 - 1.01, 5.0 - 1.01};
    double horizontal = 0.0;
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        if (k > 0)
            horizontal +=
                sheet.rows[k].slopeDistance * std::cos(sheet.rows[k].verticalAngle * kPi / 180.0);
        EXPECT_DOUBLE_EQ(s.profile[k].height, heights[k]);
        EXPECT_DOUBLE_EQ(s.profile[k].distance, horizontal);
    }
    EXPECT_DOUBLE_EQ(s.highestPosition, 5.0);
    EXPECT_DOUBLE_EQ(s.lowestPosition, 0.0);
    EXPECT_DOUBLE_EQ(s.totalHorizontalDistance, horizontal);
}

TEST(SurveyStatistics, ReadsResultNotRowsForAreaAndClosure) {
    // The window shows the result the main window holds, even when the rows were
    // not computed (all slope distances 0 keep the previous result).
    SurveySheet sheet = sheetOf({{90, 0, 0}});
    TraverseResult held;
    held.area = 12345.6789;
    held.closureX = 3.0;
    held.closureY = 4.0;  // south positive: 4 m south
    held.precision = 17;
    SurveyStatistics s = computeStatistics(sheet, held);
    EXPECT_DOUBLE_EQ(s.areaHectares, 1.23456789);
    EXPECT_DOUBLE_EQ(s.closureY, -4.0);
    EXPECT_DOUBLE_EQ(s.closureDistance, 5.0);
    auto table = statisticsTable(s, held);
    EXPECT_EQ(table[2].second, "1/ 17");
    EXPECT_EQ(table[4].second, "-4.000000");
}

// A full sheet has no open line: its leg 500 is a real leg once measured, and the
// figures, the profile and the traverse agree on it.
TEST(SurveyStatistics, FullSheetCountsLegFiveHundred) {
    std::vector<Leg> legs;
    for (int k = 1; k <= kPointLimit; ++k) legs.push_back({k % 2 ? 90.0 : 270.0, 1.0, 2.0});
    SurveySheet sheet = sheetOf(legs);
    sheet.rowCount = kPointLimit;  // the grid stops adding lines at 500

    SurveyStatistics s = computeStatistics(sheet, resultOf(sheet));
    EXPECT_EQ(s.pointCount, 500);
    EXPECT_EQ(s.profile.size(), 501u);
    EXPECT_NEAR(s.totalSlopeDistance, 1000.0, 1e-9);
    EXPECT_EQ(tableOf(sheet)["測点数"], "500");

    // Line 500 still empty: 499 legs and the open line.
    sheet.rows[kPointLimit] = SurveyRow{};
    sheet.rows[kPointLimit].fromPoint = kPointLimit;
    EXPECT_EQ(computeStatistics(sheet, resultOf(sheet)).pointCount, 499);
    // A vertical angle alone is a value too.
    sheet.rows[kPointLimit].verticalAngle = -3.0;
    EXPECT_EQ(measuredLegCount(sheet), 500);
}

TEST(SurveyStatistics, StaleResultIsRecomputedBeforeTheFigures) {
    Workspace ws;
    ws.working = sheetOf({{90, 0, 100}, {180, 0, 100}, {270, 0, 100}});
    ws.result = resultOf(ws.working);
    const double area = ws.result.area;
    ASSERT_GT(area, 0.0);

    // Not dirty: the held result is the one the main window shows, left alone.
    EXPECT_FALSE(recomputeIfStale(ws));
    EXPECT_EQ(ws.result.area, area);

    // An entry with live update off: the legs moved on, the result did not.
    ws.working.rows[2].slopeDistance = 50;
    ws.dirty = true;
    EXPECT_TRUE(recomputeIfStale(ws));
    EXPECT_FALSE(ws.dirty);
    EXPECT_EQ(ws.result.area, resultOf(ws.working).area);
    EXPECT_NE(ws.result.area, area);

    // Every distance cleared: nothing is measured, so nothing of the old survey shows.
    for (auto& row : ws.working.rows) row.slopeDistance = 0;
    ws.dirty = true;
    EXPECT_TRUE(recomputeIfStale(ws));
    EXPECT_EQ(ws.result.area, 0.0);
    EXPECT_EQ(ws.result.precision, kPrecisionThreshold);
}

}  // namespace
}  // namespace kestrova
