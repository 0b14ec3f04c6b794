#include "core/edit/traverse_conversion.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "core/edit/radial.h"
#include "core/survey/numbers.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::hasRadial;
using testing::SheetBuilder;

constexpr double kTwipsPerMetre = 57.1;

double slopeFor(double h, double v) { return h / std::cos(kPi * v / 180.0); }

TEST(TraverseConversion, LegBetweenMapPoints) {
    // Map positions in twips (y down) of a leg on the ground; distances half a
    // centimetre over, so that the cut is not decided by the last bit.
    auto towards = [](double azimuth, double metres, double dv) {
        const double a = azimuth * std::acos(-1.0) / 180.0;
        return std::array<double, 5>{1000.0, 1000.0, 1000.0 + metres * kTwipsPerMetre * std::sin(a),
                                     1000.0 - metres * kTwipsPerMetre * std::cos(a), dv};
    };
    struct Case {
        const char* name;
        std::array<double, 5> points;  // from x, from y, to x, to y, height difference
        ConvertedLeg leg;
    };
    const Case cases[] = {
        {"east, level", towards(90, 100.005, 0), {90.0, 0.0, 100.0}},
        {"north", towards(0, 25.005, 0), {0.0, 0.0, 25.0}},
        {"cut to the centimetre", towards(180, 12.3456, 0), {180.0, 0.0, 12.34}},
        {"azimuth to the half degree", towards(47.3, 10.005, 0), {47.5, 0.0, 10.0}},
        {"359.8 turns into north, stored as 0", towards(359.8, 10.005, 0), {0.0, 0.0, 10.0}},
        {"359.7 stays below", towards(359.7, 10.005, 0), {359.5, 0.0, 10.0}},
        {"climbing 45", towards(90, 100.005, 100), {90.0, 45.0, slopeFor(100, 45)}},
        {"falling, half degree downwards",
         towards(90, 100.005, 100 * std::tan(-3.3 * kPi / 180)),
         {90.0, -3.5, slopeFor(100, -3.5)}},
        // The same point twice: a level leg of length 0, whatever the climb.
        {"on the previous point", {500, 700, 500, 700, 12.0}, {90.0, 0.0, 0.0}},
        {"under a centimetre apart", {500, 700, 500.5, 700, -3.0}, {90.0, 0.0, 0.0}},
        // A centimetre across and metres up would round to the vertical.
        {"steep up", {500, 700, 501, 700, 10.0}, {90.0, 89.5, slopeFor(0.01, 89.5)}},
        {"steep down", {500, 700, 501, 700, -10.0}, {90.0, -89.5, slopeFor(0.01, -89.5)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& p = c.points;
        ConvertedLeg leg = traverseLegBetween(p[0], p[1], p[2], p[3], p[4]);
        EXPECT_EQ(leg.azimuth, c.leg.azimuth);
        EXPECT_EQ(leg.verticalAngle, c.leg.verticalAngle);
        EXPECT_NEAR(leg.slopeDistance, c.leg.slopeDistance, 1e-9);
        EXPECT_TRUE(std::isfinite(leg.slopeDistance));
    }
}

TEST(TraverseConversion, AlwaysAsks) {
    EXPECT_EQ(conversionPrompt(),
              (Prompt{PromptKind::Question,
                      "放射法による測量の箇所は全て前進法に変換されます。\n\nよろしいですか？",
                      "前進法に変換"}));
}

TEST(TraverseConversion, SurveyWithoutRadialShotsKeepsItsValues) {
    SurveySheet sheet =
        SheetBuilder().leg(12.5, 3.5, 40.17).leg(101.0, -7.0, 33.33).leg(250.5, 0.0, 51.05).sheet();
    SurveySheet expected = sheet;
    const GridSelection sel{{3, kColVertical}, {1, kColSlope}};
    EditOutcome out = convertToTraverse(sheet, sel);
    for (int k = 0; k <= kPointLimit; ++k) {
        EXPECT_EQ(sheet.rows[k].azimuth, expected.rows[k].azimuth);
        EXPECT_EQ(sheet.rows[k].verticalAngle, expected.rows[k].verticalAngle);
        EXPECT_EQ(sheet.rows[k].slopeDistance, expected.rows[k].slopeDistance);
    }
    EXPECT_FALSE(hasRadial(sheet));
    EXPECT_EQ(out.selection, sel);
    EXPECT_EQ(out.editText, std::optional<std::string>("0.0"));
    EXPECT_EQ(out.redraw, Redraw::Draw);
}

// Point 1 at 50 m north (climbing 10 degrees), point 2 50 m east of it; the shot
// from point 1 at 150 degrees, 60 m, climbing 5, lands 55.53 m (cut) from point 2
// at a bearing of 201.2 degrees.
SheetBuilder radialSurvey() {
    return SheetBuilder().leg(0, 10, 50).leg(90, 0, 50).radial(1, 150, 5, 60);
}

TEST(TraverseConversion, ShotsBecomeLegsFromThePreviousPoint) {
    struct Case {
        const char* name;
        SurveySheet sheet;
        int line;
        ConvertedLeg leg;
    };
    const Case cases[] = {
        // The shot's own climb goes over the new horizontal distance.
        {"shot followed by a leg",
         radialSurvey().leg(270, 0, 30).sheet(),
         3,
         {201.0, 5.5, slopeFor(55.53, 5.5)}},
        // The last measured leg comes back down to the height of point 0.
        {"shot as the last measured leg",
         radialSurvey().sheet(),
         3,
         {201.0, -9.0, slopeFor(55.53, -9.0)}},
        // A second shot from the same station runs from the first shot's point.
        {"second shot of a chain",
         radialSurvey().radial(1, 90, 0, 20).leg(270, 0, 20).sheet(),
         4,
         {349.0, 0.0, 52.69}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SurveySheet sheet = c.sheet;
        ASSERT_TRUE(hasRadial(sheet));
        convertToTraverse(sheet, singleCell({1, kColAzimuth}));
        const SurveyRow& r = sheet.rows[c.line];
        EXPECT_EQ(r.azimuth, c.leg.azimuth);
        EXPECT_EQ(r.verticalAngle, c.leg.verticalAngle);
        EXPECT_NEAR(r.slopeDistance, c.leg.slopeDistance, 1e-9);
        EXPECT_FALSE(hasRadial(sheet));
        // Traverse legs are left as they were.
        EXPECT_EQ(sheet.rows[1].azimuth, 0.0);
        EXPECT_EQ(sheet.rows[1].verticalAngle, 10.0);
        EXPECT_EQ(sheet.rows[2].slopeDistance, 50.0);
    }
}

TEST(TraverseConversion, ShotOntoThePreviousPointGetsALevelEmptyLeg) {
    // From point 1, 50 m east lands exactly on point 2.
    SurveySheet sheet = SheetBuilder()
                            .leg(0, 0, 50)
                            .leg(90, 0, 50)
                            .radial(1, 90, 8, 50 / std::cos(8 * kPi / 180))
                            .leg(180, 0, 50)
                            .sheet();
    convertToTraverse(sheet, singleCell({1, kColAzimuth}));
    const SurveyRow& r = sheet.rows[3];
    EXPECT_EQ(r.verticalAngle, 0.0);
    EXPECT_EQ(r.slopeDistance, 0.0);
    EXPECT_TRUE(std::isfinite(r.azimuth));
    EXPECT_FALSE(hasRadial(sheet));
}

TEST(TraverseConversion, LegFiveHundredAfterNewIsNoShot) {
    // After New, line 500 ends on point 0, so its labels differ as a shot's would;
    // it is a traverse leg all the same and keeps its measurements.
    SurveySheet sheet = makeStartSheet();
    clearSheet(sheet);
    for (int k = 1; k <= kPointLimit; ++k) {
        sheet.rows[k].azimuth = (k * 37) % 360 + 0.3;
        sheet.rows[k].verticalAngle = 0.2;
        sheet.rows[k].slopeDistance = 7.777;
    }
    sheet.rowCount = kPointLimit;
    ASSERT_TRUE(toggleRadial(sheet, singleCell({3, kColAzimuth})));
    const SurveyRow last = sheet.rows[kPointLimit];
    convertToTraverse(sheet, singleCell({1, kColAzimuth}));
    EXPECT_EQ(sheet.rows[kPointLimit].azimuth, last.azimuth);
    EXPECT_EQ(sheet.rows[kPointLimit].verticalAngle, last.verticalAngle);
    EXPECT_EQ(sheet.rows[kPointLimit].slopeDistance, last.slopeDistance);
    EXPECT_NE(sheet.rows[3].slopeDistance, 7.777);  // the shot itself was converted
}

TEST(TraverseConversion, SheetWithoutDistancesStaysFinite) {
    // Nothing measured yet, but a shot is marked: every point lies on the origin.
    SurveySheet sheet = SheetBuilder().leg(10, 5, 0).leg(20, 5, 0).leg(30, 5, 0).sheet();
    ASSERT_TRUE(toggleRadial(sheet, singleCell({3, kColAzimuth})));
    convertToTraverse(sheet, singleCell({1, kColAzimuth}));
    EXPECT_EQ(sheet.rows[3].verticalAngle, 0.0);
    EXPECT_EQ(sheet.rows[3].slopeDistance, 0.0);
    EXPECT_FALSE(hasRadial(sheet));
}

}  // namespace
}  // namespace kestrova
