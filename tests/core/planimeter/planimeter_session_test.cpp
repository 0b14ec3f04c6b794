/*
 * Exercises PlanimeterSession, a click-driven tracer over a background picture: left presses add
 * canvas points or, after startScaleSetting or startTiltSetting, finish a two-click reference
 * line, while right presses undo or cancel. close() turns three or more points into sides, an area
 * and a survey sheet. measureSide turns two canvas points into an azimuth and a distance in metres
 * under a given scale and tilt. transferLegs and transferToActiveSheet then carry a closed
 * polygon, with its typed heights, into a Workspace.
 */
#include "core/planimeter/planimeter_session.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/survey/numbers.h"
#include "support/case_name.h"

using namespace kestrova;

namespace {

// At scale one 5710 twips make 100 m, and 1000 twips make 17.513 m, which the session cuts to
// 17.51.
constexpr double kMetre = 57.1;  // canvas twips per metre at scale 1

// The canvas point `metres` away from `from` along `azimuth` (y runs down).
CanvasPoint along(CanvasPoint from, double azimuth, double metres) {
    // Azimuth turns clockwise from north; canvas y grows downward, so heading north subtracts the
    // cosine term.
    const double r = azimuth * 3.14159265358979 / 180.0;
    return {from.x + std::sin(r) * metres * kMetre, from.y - std::cos(r) * metres * kMetre};
}

// A square of 100 m sides clicked clockwise from the top-left corner and closed.
PlanimeterSession closedSquare() {
    // Sides of 5710 twips are 100 m at the default scale, and clicking clockwise from the top-left
    // makes them run east, south, west and north: azimuths 90, 180, 270 and 0.
    PlanimeterSession s;
    for (CanvasPoint p : {CanvasPoint{1000, 1000}, CanvasPoint{6710, 1000}, CanvasPoint{6710, 6710},
                          CanvasPoint{1000, 6710}})
        EXPECT_EQ(s.leftPress(p), PressOutcome::Added);
    EXPECT_TRUE(s.close());
    return s;
}

// roundedAzimuth goes to the nearest half degree: 12.2 gives 12.0, 12.3 gives 12.5, 12.8 gives
// 13.0, and 359.8 gives 360.0 rather than wrapping to 0.
struct SideCase {
    const char* name;
    CanvasPoint to;  // from the origin
    double azimuth;
    double rounded;
    double distance;
};

class MeasureSide : public ::testing::TestWithParam<SideCase> {};

TEST_P(MeasureSide, GivesAzimuthAndDistance) {
    const SideCase& c = GetParam();
    // Scale 1 and tilt 0, so the distance is the canvas length over kMetre alone.
    const MeasuredSide side = measureSide({0, 0}, c.to, 1.0, 0.0);
    EXPECT_NEAR(side.azimuth, c.azimuth, 1e-6);
    EXPECT_EQ(side.roundedAzimuth, c.rounded);
    EXPECT_NEAR(side.distance, c.distance, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Planimeter, MeasureSide,
    ::testing::Values(SideCase{"East", {5710, 0}, 90.0, 90.0, 100.0},
                      SideCase{"North", {0, -5710}, 0.0, 0.0, 100.0},
                      SideCase{"South", {0, 5710}, 180.0, 180.0, 100.0},
                      SideCase{"West", {-5710, 0}, 270.0, 270.0, 100.0},
                      SideCase{"SameSpot", {0, 0}, 0.0, 0.0, 0.0},
                      SideCase{"RoundsDown", along({0, 0}, 12.2, 10), 12.2, 12.0, 10.0},
                      SideCase{"RoundsToHalf", along({0, 0}, 12.3, 10), 12.3, 12.5, 10.0},
                      SideCase{"RoundsUp", along({0, 0}, 12.8, 10), 12.8, 13.0, 10.0},
                      SideCase{"NearNorth", along({0, 0}, 359.8, 10), 359.8, 360.0, 10.0},
                      // Centimetres are cut, not rounded: 1751.3 cm.
                      SideCase{"CutToCentimetres", {1000, 0}, 90.0, 90.0, 17.51}),
    kestrova::testing::CaseName{});

// The scale is the clicked length over the typed real length: 17.51 / 50 = 0.3502, after which
// 2000 twips measure 100.00 m. Applying the answer also ends the setting, emptying the points and
// returning to Idle.
TEST(PlanimeterScale, LineOfKnownLengthSetsTheScale) {
    PlanimeterSession s;
    s.startScaleSetting();
    EXPECT_EQ(s.stateText(), "縮尺設定中");
    EXPECT_EQ(s.state(), PlanimeterState::Picking);
    EXPECT_EQ(s.leftPress({0, 0}), PressOutcome::Added);
    EXPECT_EQ(s.leftPress({1000, 0}), PressOutcome::ScaleLineSet);
    EXPECT_DOUBLE_EQ(s.scaleLine(), 17.51);
    s.applyScaleAnswer("50");
    EXPECT_DOUBLE_EQ(s.scale(), 0.3502);
    EXPECT_EQ(s.state(), PlanimeterState::Idle);
    EXPECT_TRUE(s.points().empty());
    EXPECT_EQ(formatFixed(measureSide({0, 0}, {2000, 0}, s.scale(), 0).distance, 2), "100.00");
}

// Each case first sets a scale from the answer "2" and then fails a second setting. A rejected
// answer (zero, empty, negative, not a number, or a line of no length) resets the scale to 1
// rather than keeping the earlier one.
TEST(PlanimeterScale, AnswersThatCannotSetItLeaveScaleOne) {
    struct Case {
        const char* answer;
        CanvasPoint end;
    };
    for (const Case& c :
         {Case{"0", {1000, 0}}, Case{"", {1000, 0}}, Case{"-5", {1000, 0}}, Case{"abc", {1000, 0}},
          // Two clicks on one spot: a line of no length.
          Case{"50", {0, 0}}}) {
        SCOPED_TRACE(c.answer);
        PlanimeterSession s;
        s.startScaleSetting();
        s.leftPress({0, 0});
        s.leftPress({1000, 0});
        s.applyScaleAnswer("2");  // an earlier scale
        s.startScaleSetting();
        s.leftPress({0, 0});
        s.leftPress(c.end);
        s.applyScaleAnswer(c.answer);
        EXPECT_EQ(s.scale(), 1.0);
    }
}

// Cancelling after the first point of the scale line drops back to range selection and leaves
// scale 1.
TEST(PlanimeterScale, RightPressOnTheFirstPointCancelsWithScaleOne) {
    PlanimeterSession s;
    s.startScaleSetting();
    s.leftPress({0, 0});
    s.rightPress();
    EXPECT_EQ(s.mode(), PlanimeterMode::RangeSelection);
    EXPECT_EQ(s.state(), PlanimeterState::Idle);
    EXPECT_EQ(s.scale(), 1.0);
}

// The clicked line's azimuth becomes the tilt, so that line then measures as north. tiltShown past
// 180 is 360 less the tilt: 350 shows 10.00, 200.5 shows 159.50. A line at 30.259 gives 30.25, so
// extra digits are dropped, not rounded up.
TEST(PlanimeterTilt, ClickedLineBecomesNorth) {
    struct Case {
        double azimuth;
        double tilt;
        const char* shown;
    };
    // Computed directions land a hair off the figures either way.
    for (const Case& c :
         {Case{30.25, 30.25, "30.25"}, Case{350.0, 350.0, "10.00"}, Case{45.0, 45.0, "45.00"},
          Case{30.259, 30.25, "30.25"}, Case{200.5, 200.5, "159.50"}}) {
        SCOPED_TRACE(c.shown);
        PlanimeterSession s;
        s.startTiltSetting();
        EXPECT_EQ(s.stateText(), "傾き設定中");
        const CanvasPoint a{3000, 3000};
        const CanvasPoint b = along(a, c.azimuth, 40);
        s.leftPress(a);
        EXPECT_EQ(s.leftPress(b), PressOutcome::TiltSet);
        EXPECT_DOUBLE_EQ(s.tilt(), c.tilt);
        EXPECT_EQ(formatFixed(s.tiltShown(), 2), c.shown);
        const double after = measureSide(a, b, 1, s.tilt()).azimuth;
        // The re-measured line may fall just either side of north, so both ends of the 0 to 360
        // range pass.
        EXPECT_TRUE(after < 0.01 || after > 359.99) << after;
        EXPECT_EQ(s.state(), PlanimeterState::Idle);
    }
}

// 100 m by 100 m is 10000 square metres, one hectare. The sheet gets five rows for four sides,
// every height starts as "0.0", and a closed session shows no state text.
TEST(PlanimeterPicking, SquareClosesAtOneHectare) {
    PlanimeterSession s = closedSquare();
    EXPECT_EQ(s.state(), PlanimeterState::Closed);
    ASSERT_EQ(s.sides().size(), 4u);
    const double azimuths[] = {90, 180, 270, 0};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(s.sides()[k].roundedAzimuth, azimuths[k]);
        EXPECT_DOUBLE_EQ(s.sides()[k].distance, 100.0);
    }
    EXPECT_DOUBLE_EQ(s.distanceTotal(), 400.0);
    EXPECT_EQ(formatFixed(s.areaHectares(), 4), "1.0000");
    EXPECT_EQ(s.sheet().rowCount, 5);
    EXPECT_EQ(s.heights(), std::vector<std::string>(4, "0.0"));
    EXPECT_EQ(s.stateText(), "");
    // A closed polygon takes no more points and does not close again.
    EXPECT_EQ(s.leftPress({50, 50}), PressOutcome::Ignored);
    EXPECT_FALSE(s.close());
}

// Two points cannot close; the session stays in picking with its range-selection text.
TEST(PlanimeterPicking, CloseNeedsThreePoints) {
    PlanimeterSession s;
    EXPECT_FALSE(s.close());
    s.leftPress({0, 0});
    s.leftPress({5710, 0});
    EXPECT_FALSE(s.close());
    EXPECT_EQ(s.stateText(), "範囲選択中");
    EXPECT_EQ(s.state(), PlanimeterState::Picking);
}

TEST(PlanimeterPicking, LiveAndClosingSidesFollowTheMouse) {
    PlanimeterSession s;
    // With no point placed liveSide returns an empty side; afterwards it runs from the last point
    // to the mouse, and closingSide from the mouse back to the first point.
    EXPECT_EQ(s.liveSide({5710, 0}), MeasuredSide{});
    s.leftPress({0, 0});
    s.leftPress({5710, 0});
    EXPECT_EQ(s.liveSide({5710, 5710}).roundedAzimuth, 180.0);
    EXPECT_EQ(s.closingSide({0, 5710}).roundedAzimuth, 0.0);
    EXPECT_DOUBLE_EQ(s.closingSide({0, 5710}).distance, 100.0);
}

TEST(PlanimeterPicking, RightPressRemovesTheLastPoint) {
    PlanimeterSession s = closedSquare();
    // After closing: the closing side and the last point go.
    s.rightPress();
    EXPECT_EQ(s.state(), PlanimeterState::Picking);
    EXPECT_EQ(s.stateText(), "範囲選択中");
    // Three points remain with the two sides between them, 200 m in all; an open shape has no area
    // and no heights.
    EXPECT_EQ(s.points().size(), 3u);
    EXPECT_EQ(s.sides().size(), 2u);
    EXPECT_DOUBLE_EQ(s.distanceTotal(), 200.0);
    EXPECT_EQ(s.areaHectares(), 0.0);
    EXPECT_TRUE(s.heights().empty());
    // Each further press removes one point; removing the last returns to Idle, and a press with
    // nothing left changes nothing.
    s.rightPress();
    s.rightPress();
    EXPECT_EQ(s.points().size(), 1u);
    EXPECT_EQ(s.distanceTotal(), 0.0);
    s.rightPress();
    EXPECT_EQ(s.state(), PlanimeterState::Idle);
    s.rightPress();  // nothing left to remove
    EXPECT_EQ(s.state(), PlanimeterState::Idle);
    // Closing again after the reopen.
    PlanimeterSession t = closedSquare();
    // Re-adding the removed corner and closing gives the same hectare, so reopening leaves no
    // trace in the totals.
    t.rightPress();
    t.leftPress({1000, 6710});
    EXPECT_TRUE(t.close());
    EXPECT_EQ(formatFixed(t.areaHectares(), 4), "1.0000");
}

TEST(PlanimeterPicking, SidesOfNoLengthEncloseNothing) {
    // Three clicks on one spot still count as three points and close, but enclose zero area.
    PlanimeterSession s = closedSquare();
    s.clearSelection();
    for (int i = 0; i < 3; ++i) s.leftPress({2000, 2000});
    ASSERT_TRUE(s.close());
    EXPECT_EQ(formatFixed(s.areaHectares(), 4), "0.0000");
}

TEST(PlanimeterPicking, PointLimitRefusesFurtherClicks) {
    PlanimeterSession s;
    // Points lie on a grid 50 wide at 100-twip spacing, so no two coincide; one past
    // kPlanimeterPointLimit is refused without being stored, and the full set still closes.
    for (int i = 0; i < kPlanimeterPointLimit; ++i)
        ASSERT_EQ(s.leftPress({double(i % 50) * 100, double(i / 50) * 100}), PressOutcome::Added);
    EXPECT_EQ(s.leftPress({9000, 9000}), PressOutcome::Refused);
    EXPECT_EQ(s.points().size(), std::size_t(kPlanimeterPointLimit));
    ASSERT_TRUE(s.close());
    EXPECT_EQ(s.sheet().rowCount, kPointLimit);
}

TEST(PlanimeterPicking, ClearingKeepsScaleAndTilt) {
    // Scale and tilt set before picking survive clearSelection, which drops only the traced points
    // and their totals.
    PlanimeterSession s;
    s.startScaleSetting();
    s.leftPress({0, 0});
    s.leftPress({1000, 0});
    s.applyScaleAnswer("50");
    s.startTiltSetting();
    s.leftPress({0, 0});
    s.leftPress({1000, -1000});
    const double scale = s.scale();
    const double tilt = s.tilt();
    s.leftPress({0, 0});
    s.leftPress({100, 0});
    s.leftPress({100, 100});
    s.close();
    s.clearSelection();
    EXPECT_EQ(s.state(), PlanimeterState::Idle);
    EXPECT_TRUE(s.points().empty());
    EXPECT_EQ(s.distanceTotal(), 0.0);
    EXPECT_EQ(s.scale(), scale);
    EXPECT_EQ(s.tilt(), tilt);
}

TEST(PlanimeterHeights, EmptyEntryIsZeroAndOutOfRangeIsIgnored) {
    // Heights are kept as typed text, one per corner, so "12.5m" is stored as is; an empty entry
    // becomes "0", and indexes 4 and -1, outside corners 0 to 3, are ignored.
    PlanimeterSession s = closedSquare();
    s.setHeight(1, "");
    s.setHeight(2, "12.5m");
    s.setHeight(4, "9");
    s.setHeight(-1, "9");
    EXPECT_EQ(s.heights(), (std::vector<std::string>{"0.0", "0", "12.5m", "0.0"}));
}

// The vertical angle is the arctangent of the height change over the side's distance, rounded to a
// half degree, and the slope distance is the distance over the cosine of that rounded angle: 100 /
// cos 3° = 100.137.
TEST(PlanimeterTransfer, HeightsBecomeVerticalAnglesAndSlopes) {
    PlanimeterSession s = closedSquare();
    s.setHeight(1, "5");
    s.setHeight(2, "5");
    s.setHeight(3, "2");
    const auto legs = transferLegs(s);
    ASSERT_EQ(legs.size(), 4u);
    // 100 m rising 5 m: atan 0.05 = 2.862 degrees, on the half degree 3.0.
    EXPECT_EQ(legs[0].azimuth, 90.0);
    EXPECT_EQ(legs[0].verticalAngle, 3.0);
    EXPECT_EQ(formatFixed(legs[0].slopeDistance, 3), "100.137");
    EXPECT_EQ(legs[1].verticalAngle, 0.0);
    EXPECT_DOUBLE_EQ(legs[1].slopeDistance, 100.0);
    // 2 m falling 3 m over 100 m: -1.718 degrees gives -1.5.
    EXPECT_EQ(legs[2].verticalAngle, -1.5);
    // The last side falls back to point 0's height: -2 m, -1.146 degrees gives -1.0.
    EXPECT_EQ(legs[3].azimuth, 0.0);
    EXPECT_EQ(legs[3].verticalAngle, -1.0);
    EXPECT_NEAR(legs[3].slopeDistance, 100.0 / std::cos(3.14159265 / 180.0), 1e-9);
}

TEST(PlanimeterTransfer, SteepAndEmptySidesStayFinite) {
    // 58 twips is about 1.01 m, so a 500 m rise is nearly vertical; the angle is held at
    // kSteepestVerticalAngle and the slope distance worked from it stays under 200 m. The repeated
    // point makes a side of no length, reported level with slope 0, and the third side's 1000 m
    // fall over about 1.44 m takes the negative limit.
    PlanimeterSession s;
    s.leftPress({0, 0});
    s.leftPress({58, 0});  // 1.01 m
    s.leftPress({58, 0});  // the same spot again
    s.leftPress({0, 58});
    ASSERT_TRUE(s.close());
    s.setHeight(1, "500");
    s.setHeight(2, "-500");
    s.setHeight(3, "-1000");
    const auto legs = transferLegs(s);
    ASSERT_EQ(legs.size(), 4u);
    EXPECT_EQ(legs[0].verticalAngle, kSteepestVerticalAngle);
    EXPECT_LT(legs[0].slopeDistance, 200.0);
    EXPECT_EQ(legs[1].verticalAngle, 0.0);  // no length: level and 0
    EXPECT_EQ(legs[1].slopeDistance, 0.0);
    EXPECT_EQ(legs[2].verticalAngle, -kSteepestVerticalAngle);
    EXPECT_TRUE(transferLegs(PlanimeterSession{}).empty());
}

TEST(PlanimeterTransfer, ReplacesTheActiveSheetAndStartsItsViewOver) {
    // Sheet index 2 is shown to the user as Sheet 3. The transfer writes the square into both the
    // stored active sheet and the working copy: legs land from row 1, so row 2 is the south side
    // and row 4 the last. Rows past the new end are cleared, the file name and system values stay,
    // the view returns to its default, the closure zoom returns to 1, and other stored sheets are
    // untouched.
    Workspace ws;
    ws.activeSheet = ws.heldSheet = 2;
    SurveySheet& stored = ws.stored[2];
    stored.rowCount = 9;
    stored.rows[8].slopeDistance = 42;
    stored.fileName = "/tmp/plot.kes";
    stored.sys[31] = SysValue::text("owner");
    stored.view.zoom = 3.0;
    stored.view.gridRow = 7;
    ws.working = stored;
    ws.closureZoom = 2.0;

    EXPECT_EQ(transferPrompt(ws).text,
              "この処理を実行すると、Sheet 3 のデータは書き換えられます。\n\nよろしいですか？");
    EXPECT_EQ(transferPrompt(ws).caption, "ﾃﾞｰﾀ移行");

    transferToActiveSheet(closedSquare(), ws);
    for (const SurveySheet* sheet : {&ws.stored[2], &ws.working}) {
        EXPECT_EQ(sheet->rowCount, 5);
        EXPECT_EQ(sheet->rows[2].azimuth, 180.0);
        EXPECT_EQ(sheet->rows[4].slopeDistance, 100.0);
        EXPECT_EQ(sheet->rows[8].slopeDistance, 0.0);
        EXPECT_FALSE(sheet->isRadial(3));
        EXPECT_EQ(sheet->fileName, "/tmp/plot.kes");
        EXPECT_EQ(sheet->sys[31].toText(), "owner");
        EXPECT_EQ(sheet->view, SheetView{});
    }
    EXPECT_EQ(ws.closureZoom, 1.0);
    EXPECT_TRUE(ws.stored[1].rowCount == 1);
}

TEST(PlanimeterScroll, StepsCoverTheOverflow) {
    // A first figure no larger than the second needs no scrolling. Otherwise the step count times
    // the step length reaches past the overflow: 100 over takes 1 step of 380, and 3000 over takes
    // 10 steps of 328, 3280 in all.
    EXPECT_EQ(scrollSteps(5000, 5000), std::nullopt);
    EXPECT_EQ(scrollSteps(4000, 5000), std::nullopt);
    // Under half a step of overflow still scrolls, in one step.
    EXPECT_EQ(scrollSteps(5100, 5000), (ScrollSteps{1, 380}));
    EXPECT_EQ(scrollSteps(8000, 5000), (ScrollSteps{10, 328}));
}

}  // namespace
