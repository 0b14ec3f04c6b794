/*
 * Exercises computeTraverse on sheets built with SheetBuilder, where leg takes a bearing in
 * degrees, a vertical angle and a slope distance, and radial takes the station to shoot from
 * before those three. The optional result holds per-point arrays indexed from the origin at 0,
 * compass-adjusted copies, the area, closure sums, the precision ratio and map positions in twips,
 * and resultTexts formats it for display. The warning tests build results by hand and check that
 * resultTexts, meetsClosureLimit and shouldWarnPrecision agree on one closure limit.
 */
#include "core/survey/traverse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/survey/numbers.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;

// No result without distances: the start sheet gives none, and neither do legs whose distance is
// 0, even with bearings and vertical angles set.
TEST(Traverse, SheetWithoutDistancesIsNotComputed) {
    EXPECT_FALSE(computeTraverse(makeStartSheet()).has_value());
    SheetBuilder b;
    b.leg(90, 10, 0).leg(180, 0, 0);
    EXPECT_FALSE(computeTraverse(b.sheet()).has_value());
}

// The worked examples: figures, boxes and colours.
TEST(Traverse, WorkedExamples) {
    // precision is total length over closing error, e.g. 399 / 1 for the compass case, except that
    // an exact closure reads 300; red is the expected precisionLow flag.
    struct Case {
        const char* name;
        SurveySheet sheet;
        double closingError;
        std::int64_t precision;
        const char* area;
        const char* precisionText;
        const char* closureX;
        const char* closureY;
        bool red;
    };
    // Area text is in hectares to four places, so 9949.87 m² shows as 0.9950. The 1 m north
    // closure is -1 in y yet shows 1.000, so the closure texts carry no sign; 101 is marked red
    // and 399 is not.
    const Case cases[] = {
        {"one leg east", SheetBuilder().leg(90, 0, 10).sheet(), 10, 1, "0.0000", "1/ 1", "10.000",
         "0.000", true},
        {"closed square",
         SheetBuilder().leg(0, 0, 100).leg(90, 0, 100).leg(180, 0, 100).leg(270, 0, 100).sheet(), 0,
         300, "1.0000", "1/ 300", "0.000", "0.000", false},
        {"compass rule",
         SheetBuilder().leg(0, 0, 100).leg(90, 0, 100).leg(180, 0, 100).leg(270, 0, 99).sheet(), 1,
         399, "0.9950", "1/ 399", "1.000", "0.000", false},
        {"ends 1 m north", SheetBuilder().leg(90, 0, 50).leg(0, 0, 1).leg(270, 0, 50).sheet(), 1,
         101, "0.0025", "1/ 101", "0.000", "1.000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = computeTraverse(c.sheet);
        ASSERT_TRUE(r);
        EXPECT_NEAR(r->closingError, c.closingError, 1e-9);
        EXPECT_EQ(r->precision, c.precision);
        ResultTexts t = resultTexts(*r);
        EXPECT_EQ(t.area, c.area);
        EXPECT_EQ(t.precision, c.precisionText);
        EXPECT_EQ(t.closureX, c.closureX);
        EXPECT_EQ(t.closureY, c.closureY);
        EXPECT_EQ(t.precisionLow, c.red);
    }
}

TEST(Traverse, OneLegEast) {
    auto r = computeTraverse(SheetBuilder().leg(90, 0, 10).sheet());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x[1], 10.0);
    EXPECT_EQ(r->y[1], 0.0);
    EXPECT_EQ(r->totalLength, 10.0);
    // Map positions: 57.1 twips per metre, 1000 twips in.
    EXPECT_DOUBLE_EQ(r->pictureX[0], 1000.0);
    // 1000 + 10 × 57.1 = 1571.
    EXPECT_DOUBLE_EQ(r->pictureX[1], 1571.0);
    EXPECT_DOUBLE_EQ(r->pictureY[1], 1000.0);
}

TEST(Traverse, ClosedSquareIsExactAndUnadjusted) {
    auto r = computeTraverse(
        SheetBuilder().leg(0, 0, 100).leg(90, 0, 100).leg(180, 0, 100).leg(270, 0, 100).sheet());
    ASSERT_TRUE(r);
    // x runs east and y south, so the first leg north gives y = -100; index 5, past the four legs,
    // stays 0.
    const double xs[] = {0, 0, 100, 100, 0, 0};
    const double ys[] = {0, -100, -100, 0, 0, 0};
    for (int k = 0; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r->x[k], xs[k]);
        EXPECT_EQ(r->y[k], ys[k]);
        EXPECT_EQ(r->adjustedX[k], xs[k]);
        EXPECT_EQ(r->adjustedY[k], ys[k]);
    }
    EXPECT_EQ(r->area, 10000.0);
    EXPECT_EQ(r->closureX, 0.0);
    EXPECT_EQ(r->closureY, 0.0);
    // North is up: point 1 sits at the top margin, the origin 100 m (5710 twips) below.
    EXPECT_DOUBLE_EQ(r->pictureY[1], 1000.0);
    EXPECT_DOUBLE_EQ(r->pictureY[0], 6710.0);
    // The adjusted figure is drawn 20 twips right of and below the raw one: 1020 and 6730 against
    // 1000 and 6710.
    EXPECT_DOUBLE_EQ(r->adjustedPictureY[0], 6730.0);
    EXPECT_DOUBLE_EQ(r->adjustedPictureX[0], 1020.0);
}

TEST(Traverse, CompassRuleExample) {
    auto r = computeTraverse(
        SheetBuilder().leg(0, 0, 100).leg(90, 0, 100).leg(180, 0, 100).leg(270, 0, 99).sheet());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->x[4], 1.0);
    EXPECT_EQ(r->y[4], 0.0);
    // The 1 m east closure is spread by cumulative length over 399 m: point 1 moves by -100/399 =
    // -0.2506, point 2 to 100 - 200/399 = 99.4987, point 3 to 100 - 300/399 = 99.2481; y needs no
    // correction.
    const double ax[] = {0, -0.2506, 99.4987, 99.2481, 0, 0};
    const double ay[] = {0, -100, -100, 0, 0, 0};
    for (int k = 0; k <= 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(r->adjustedX[k], ax[k], 5e-5);
        EXPECT_NEAR(r->adjustedY[k], ay[k], 5e-5);
    }
    // The area comes from the adjusted points: 9949.87 m², the 0.9950 ha of the worked example.
    EXPECT_NEAR(r->area, 9949.87, 0.005);
    EXPECT_EQ(r->totalLength, 399.0);
    // The last real point, followed only by the open line, lands on the origin.
    EXPECT_NEAR(r->adjustedX[4], 0.0, 1e-12);
}

TEST(Traverse, WalkingDirectionDoesNotChangeArea) {
    auto forward = computeTraverse(
        SheetBuilder().leg(10, 0, 80).leg(100, 0, 60).leg(190, 0, 85).leg(275, 0, 58).sheet());
    auto backward = computeTraverse(
        SheetBuilder().leg(95, 0, 58).leg(10, 0, 85).leg(280, 0, 60).leg(190, 0, 80).sheet());
    ASSERT_TRUE(forward && backward);
    // The second sheet walks the same loop in the other direction, yet the area comes out as the
    // same positive value.
    EXPECT_NEAR(forward->area, backward->area, 1e-6);
    EXPECT_GT(forward->area, 0);
}

TEST(Traverse, LegComponentsByQuadrant) {
    // Axis directions give exact zeros; the rest equal H sin a and -H cos a.
    for (double a = 0; a <= 360; a += 7.5) {
        SCOPED_TRACE(a);
        auto r = computeTraverse(SheetBuilder().leg(a, 0, 10).sheet());
        ASSERT_TRUE(r);
        double rad = a * kPi / 180;
        EXPECT_NEAR(r->departure[1], 10 * std::sin(rad), 1e-6);
        EXPECT_NEAR(r->latitude[1], -10 * std::cos(rad), 1e-6);
    }
    auto r45 = computeTraverse(SheetBuilder().leg(45, 0, 10).leg(135, 0, 10).sheet());
    ASSERT_TRUE(r45);
    // 45° and 135° share a departure bit for bit and their latitudes are exact negatives, so both
    // quadrants use the same magnitudes.
    EXPECT_EQ(r45->departure[1], r45->departure[2]);
    EXPECT_EQ(r45->latitude[1], -r45->latitude[2]);
    for (double a : {0.0, 90.0, 180.0, 270.0, 360.0}) {
        auto r = computeTraverse(SheetBuilder().leg(a, 0, 10).sheet());
        EXPECT_EQ(r->departure[1] * r->latitude[1], 0.0) << a;
    }
    // Outside 0..360 the leg moves nothing.
    auto out = computeTraverse(SheetBuilder().leg(361, 0, 10).sheet());
    EXPECT_EQ(out->x[1], 0.0);
    EXPECT_EQ(out->y[1], 0.0);
}

TEST(Traverse, VerticalAngleGivesHorizontalDistanceAndHeight) {
    auto r = computeTraverse(SheetBuilder().leg(0, 30, 2).sheet());
    ASSERT_TRUE(r);
    // A 2 m slope at 30° gives 2 cos 30° = 1.7320508 horizontal and 2 sin 30° = 1 up; the side
    // length uses the horizontal figure.
    EXPECT_NEAR(r->horizontalDistance[1], 1.7320508, 1e-7);
    EXPECT_NEAR(r->heightDifference[1], 1.0, 1e-8);
    EXPECT_EQ(r->sideLength[1], r->horizontalDistance[1]);
}

TEST(Traverse, RadialShotStartsFromItsStation) {
    auto sheet =
        SheetBuilder().leg(90, 0, 10).leg(0, 0, 10).leg(90, 0, 10).radial(2, 180, 0, 5).sheet();
    auto r = computeTraverse(sheet);
    ASSERT_TRUE(r);
    // Point 2 is (10, -10); the shot goes 5 m south from it, not from point 3.
    EXPECT_EQ(r->x[4], 10.0);
    EXPECT_EQ(r->y[4], -5.0);
    // Its boundary side is the straight line from point 3 (20, -10).
    EXPECT_NEAR(r->sideLength[4], std::sqrt(100.0 + 25.0), 1e-12);
    // Cumulative length adds the three 10 m legs and the shot's side: 30 + √125.
    EXPECT_NEAR(r->cumulativeLength[4], 30 + std::sqrt(125.0), 1e-12);
}

TEST(Traverse, ClosureSumsFollowTheStationChain) {
    // Two shots from point 1, then a traverse leg: the first shot is not on the chain.
    auto sheet =
        SheetBuilder().leg(90, 0, 10).radial(1, 0, 0, 7).radial(1, 180, 0, 3).leg(90, 0, 4).sheet();
    auto r = computeTraverse(sheet);
    ASSERT_TRUE(r);
    // x sums 10 east, 0 for the shot south from point 1, then 4 east; y sums only the 3 m south
    // shot. The traverse leg continues from point 3, the last shot, to (14, 3).
    EXPECT_DOUBLE_EQ(r->closureX, 10 + 0 + 4);
    EXPECT_DOUBLE_EQ(r->closureY, 3.0);
    EXPECT_DOUBLE_EQ(r->x[4], 14.0);
    EXPECT_DOUBLE_EQ(r->y[4], 3.0);
}

TEST(Traverse, FullSheetWithoutOpenLine) {
    SheetBuilder b;
    // Bearings, vertical angles from -3 to 3 and distances from 5 to 15 vary per row, so each of
    // the kPointLimit rows holds a leg and none is left for an open line.
    for (int k = 0; k < kPointLimit; ++k) b.leg((k * 37) % 360, (k % 7) - 3, 5 + k % 11);
    const SurveySheet& sheet = b.sheet();
    ASSERT_EQ(sheet.rowCount, kPointLimit);
    auto r = computeTraverse(sheet);
    ASSERT_TRUE(r);
    // With no row to spare, the index just past the last point still reads 0 and the area stays
    // finite.
    EXPECT_EQ(r->adjustedX[kPointLimit], 0.0);
    EXPECT_TRUE(std::isfinite(r->area));
}

TEST(Traverse, PrecisionHoldsHugeRatiosIn64Bits) {
    // A near-exact closure: the ratio runs far past 32 bits.
    auto r = computeTraverse(SheetBuilder()
                                 .leg(0, 0, 1000)
                                 .leg(90, 0, 1000)
                                 .leg(180, 0, 1000)
                                 .leg(270, 0, 999.99999999)
                                 .sheet());
    ASSERT_TRUE(r);
    // 4000 m of legs closing to 1e-8 m gives a ratio near 4 × 10^11, beyond 2^32, and the text
    // still keeps its "1/ " prefix.
    EXPECT_GT(r->precision, std::int64_t{1} << 32);
    EXPECT_EQ(resultTexts(*r).precision.substr(0, 3), "1/ ");
}

TEST(PrecisionWarning, ShownOnlyWhenAskedAndNotSilenced) {
    auto low = *computeTraverse(SheetBuilder().leg(90, 0, 10).sheet());
    auto closed = *computeTraverse(
        SheetBuilder().leg(0, 0, 100).leg(90, 0, 100).leg(180, 0, 100).leg(270, 0, 100).sheet());
    SysTable on;
    // Slot 11 is switched on as the number 1; the off table stores it as the text "0", so both
    // stored kinds are read.
    on.setNumber(11, 1);
    SysTable off;
    off.setText(11, "0");
    // Only a low result with the switch on and both trailing flags false warns; either flag set
    // silences it, and the closed square does not warn.
    EXPECT_TRUE(shouldWarnPrecision(low, on, false, false));
    EXPECT_FALSE(shouldWarnPrecision(low, off, false, false));
    EXPECT_FALSE(shouldWarnPrecision(low, on, true, false));
    EXPECT_FALSE(shouldWarnPrecision(low, on, false, true));
    EXPECT_FALSE(shouldWarnPrecision(closed, on, false, false));
}

TEST(PrecisionWarning, FollowsTheClosureLimit) {
    SysTable on;
    on.setNumber(11, 1);
    struct Case {
        std::int64_t precision;
        double closingError;
        std::int64_t limit;
        bool low;
    };
    // Low means the ratio is below the limit, 299 against 300, while reaching it exactly is
    // enough; a closing error of 0 is not low even against 1000.
    const Case cases[] = {
        {299, 0.5, 300, true},
        {300, 0.5, 300, false},
        {400, 0.5, 300, false},
        {400, 0.5, 500, true},
        {500, 0.5, 500, false},
        {150, 0.5, 100, false},
        {150, 0.5, 200, true},
        {999, 0.5, 1000, true},
        {1000, 0.5, 1000, false},
        // An exact closure reads 1/300 but closes to any limit.
        {300, 0.0, 1000, false},
    };
    for (const Case& c : cases) {
        TraverseResult r;
        r.precision = c.precision;
        r.closingError = c.closingError;
        SCOPED_TRACE(std::to_string(c.precision) + " against " + std::to_string(c.limit));
        EXPECT_EQ(resultTexts(r, c.limit).precisionLow, c.low);
        EXPECT_EQ(meetsClosureLimit(r, c.limit), !c.low);
        EXPECT_EQ(shouldWarnPrecision(r, on, false, false, c.limit), c.low);
        // The overloads without a limit must agree with the explicit one whenever the limit equals
        // kPrecisionThreshold.
        if (c.limit == kPrecisionThreshold) {
            EXPECT_EQ(resultTexts(r).precisionLow, c.low);
        }
    }
}

TEST(PrecisionWarning, TextNamesTheLimit) {
    EXPECT_EQ(precisionWarningText(), kPrecisionWarningText);
    // The limit is printed after "1/" with no space, unlike the result text's "1/ ".
    EXPECT_EQ(precisionWarningText(300),
              "測量の精度が 1/300 を超えていません。再測量してください。");
    EXPECT_EQ(precisionWarningText(500),
              "測量の精度が 1/500 を超えていません。再測量してください。");
    EXPECT_EQ(precisionWarningText(1000),
              "測量の精度が 1/1000 を超えていません。再測量してください。");
}

}  // namespace
}  // namespace kestrova
