/*
 * Checks how the map views turn a traverse into screen positions and drawing operations. layoutMap
 * places each traverse point in twips from the zoom and a per-axis calibration, and it decides the
 * picture size, the scroll bars and whether the picture fits; fitZoom, zumenCenter and scrollBoth
 * are checked against tables of cases. drawMap draws onto a RecordingSurface, and sceneOf turns
 * what it records into lines, marks and labels. pointNavi then redraws only the point marks over
 * that picture for a new cursor line, using the layout that drawMap returned. Sheets are built
 * from SheetBuilder legs, and their style is set through numbered sys slots.
 */
#include "core/render/map_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/render/map_layout.h"
#include "core/render/recording_surface.h"
#include "core/survey/numbers.h"
#include "core/survey/traverse.h"
#include "core/survey/zoom.h"
#include "support/draw_scene.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::Label;
using testing::Mark;
using testing::Scene;
using testing::sceneOf;
using testing::Seg;
using testing::SheetBuilder;
using testing::withProgramDefaults;

constexpr Colour kRed = 0x000000FF;
// Every layout and draw below uses this map frame. A blank draw sizes its picture at 8655 × 8295,
// which is 345 and 335 twips smaller than the frame.
const FrameSize kFrame{9000.0, 8630.0};

// EXPECT rather than ASSERT, so a sheet that fails to compute records the failure and the test
// goes on with an empty result.
TraverseResult traverseOf(const SurveySheet& sheet) {
    auto r = computeTraverse(sheet);
    EXPECT_TRUE(r.has_value());
    return r ? *r : TraverseResult{};
}

// 100 m east, then 50 m south; the grid keeps an open third line.
SurveySheet corner() {
    // Legs are given as bearing in degrees, a second value left at 0, and distance in metres. Two
    // legs give four layout points, because the last point repeats the open line's end.
    return withProgramDefaults(SheetBuilder().leg(90, 0, 100).leg(180, 0, 50).sheet());
}

// A closed 100 m square walked north, east, south, west.
SurveySheet square() {
    // Four legs that return to the start give six layout points. Point 4 coincides with point 0.
    return withProgramDefaults(
        SheetBuilder().leg(0, 0, 100).leg(90, 0, 100).leg(180, 0, 100).leg(270, 0, 100).sheet());
}

// Text extents that tell the measuring font from any other.
struct ProbeMetrics : TextMetrics {
    // Each character of the measuring font is 100 twips wide, so "1" measures 100 × 180 and its
    // label is shifted by half of that, 50 and 90. Any other font returns 9999, so a draw that
    // measured with the wrong font would show at once.
    double width(const FontSpec& f, const std::string& t) const override {
        return f == numberMeasureFont() ? 100.0 * static_cast<double>(t.size()) : 9999.0;
    }
    double height(const FontSpec& f, const std::string&) const override {
        return f == numberMeasureFont() ? 180.0 : 9999.0;
    }
};

// The loop a click on the map runs: draws again while the draw asks for a retry, each
// time at the lowered zoom, until it succeeds or the sheet's map is found too large.
// drawRetry and drawFailed come back clear, as the click leaves them.
MapDrawResult drawLoweringZoom(DrawSurface& picture, const SurveySheet& sheet,
                               const TraverseResult& result, MapRequest request) {
    // The first draw uses the caller's zoom. When it asks for a retry, it has already put the
    // lowered zoom in out.zoom.
    MapDrawResult out = drawMap(picture, sheet, result, request);
    // The loop stops on mapTooLarge, so a sheet that cannot fit even at the floor zoom ends the
    // loop instead of retrying forever.
    while (out.drawRetry && !out.mapTooLarge) {
        request.zoom = out.zoom;
        out = drawMap(picture, sheet, result, request);
    }
    // The flags describe only the last failed attempt, so they are cleared to match what the click
    // leaves behind.
    out.drawRetry = false;
    out.drawFailed = false;
    return out;
}

// --- layout -----------------------------------------------------------------

TEST(MapLayout, MeasuredPositionsFollowZoomAndCalibration) {
    SurveySheet sheet = corner();
    TraverseResult r = traverseOf(sheet);

    // The numbers fit the rule position = 500 + zoom × calibration × picture coordinate, with
    // point 0 at 1000 and point 2 at (6710, 3855). The picture is the largest coordinate × zoom +
    // 2000.
    MapLayout z1 = layoutMap(MapView::Measured, r, sheet.rowCount, 1.0, {}, kFrame);
    ASSERT_EQ(z1.points.size(), 4u);
    EXPECT_EQ(z1.points[0], (MapPoint{1500, 1500}));
    EXPECT_EQ(z1.points[1], (MapPoint{7210, 1500}));  // 100 m = 5710 twips at 100 %
    EXPECT_EQ(z1.points[2], (MapPoint{7210, 4355}));
    EXPECT_EQ(z1.points[3], z1.points[2]);  // the open line
    EXPECT_DOUBLE_EQ(z1.pictureWidth, 6710 + 2000);
    EXPECT_DOUBLE_EQ(z1.pictureHeight, 3855 + 2000);
    EXPECT_FALSE(z1.horizontal.visible);
    EXPECT_FALSE(z1.vertical.visible);

    // The same rule at 200 %: point 0 lands at 1000 × 2 + 500 = 2500, and point 2 at 6710 × 2 +
    // 500 = 13920.
    MapLayout z2 = layoutMap(MapView::Measured, r, sheet.rowCount, 2.0, {}, kFrame);
    EXPECT_EQ(z2.points[0], (MapPoint{2500, 2500}));
    EXPECT_EQ(z2.points[2], (MapPoint{13920, 8210}));
    EXPECT_DOUBLE_EQ(z2.pictureWidth, 13420 + 2000);

    // Slot 12 set to 20.00 gives a factor of 10 / 20 = 0.5 on the vertical axis only. Point 1's y
    // becomes 500 + 1000 × 0.5 = 1000, while the widths stay unchanged.
    sheet.sys.setText(12, "20.00");
    MapLayout half = layoutMap(MapView::Measured, r, sheet.rowCount, 1.0,
                               mapCalibration(readMapStyle(sheet.sys)), kFrame);
    EXPECT_EQ(half.points[1], (MapPoint{7210, 1000}));
    EXPECT_DOUBLE_EQ(half.points[2].y - half.points[0].y, (4355.0 - 1500.0) / 2.0);
    EXPECT_DOUBLE_EQ(half.pictureHeight, 3855.0 / 2.0 + 2000);
    EXPECT_DOUBLE_EQ(half.pictureWidth, z1.pictureWidth);
}

// At 200 % each adjusted point lies 40 twips right of and below its measured point, which is 20
// twips times the zoom.
TEST(MapLayout, AdjustedViewSitsTwentyTwipsFurtherIn) {
    SurveySheet sheet = square();
    TraverseResult r = traverseOf(sheet);
    MapLayout measured = layoutMap(MapView::Measured, r, sheet.rowCount, 2.0, {}, kFrame);
    MapLayout adjusted = layoutMap(MapView::Adjusted, r, sheet.rowCount, 2.0, {}, kFrame);
    ASSERT_EQ(measured.points.size(), adjusted.points.size());
    for (std::size_t k = 0; k < measured.points.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(adjusted.points[k].x - measured.points[k].x, 40.0, 1e-9);
        EXPECT_NEAR(adjusted.points[k].y - measured.points[k].y, 40.0, 1e-9);
    }
}

// Among these cases the factor is 10 divided by the slot's number when that number is positive.
// Zero, negative, empty and non-numeric text all give 1. The second half shows that slot 13 feeds
// fx and slot 12 feeds fy.
TEST(MapLayout, CalibrationSlotsThatAreNotASizeCountAsNominal) {
    const struct {
        const char* text;
        double factor;
    } cases[] = {{"10.00", 1.0}, {"20.00", 0.5}, {"5", 2.0},  {"0", 1.0},
                 {"", 1.0},      {"-3", 1.0},    {"abc", 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(calibrationFactor(c.text), c.factor);
    }
    SysTable sys;
    sys.setText(12, "20.00");
    sys.setText(13, "5");
    MapCalibration cal = mapCalibration(readMapStyle(sys));
    EXPECT_DOUBLE_EQ(cal.fx, 2.0);
    EXPECT_DOUBLE_EQ(cal.fy, 0.5);
}

// Bars and picture size from the largest positions (mx, my) alone: one point there.
TEST(MapLayout, ScrollBarsAndPictureSize) {
    const struct {
        const char* name;
        double mx, my;
        bool h, v;
        double hLength, vLength;
        int hMax, vMax;
    } cases[] = {
        {"fits", 5000, 5000, false, false, 0, 0, 0, 0},
        {"at the threshold", 7745, 7380, false, false, 0, 0, 0, 0},
        {"wide", 8000, 5000, true, false, 8975, 0, 4, 0},
        {"tall", 5000, 8000, false, true, 0, 8605, 0, 5},
        {"both", 20000, 30000, true, true, 8725, 8360, 44, 79},
        {"half down to even", 8095, 5000, true, false, 8975, 0, 4, 0},
        {"half up to even", 8395, 5000, true, false, 8975, 0, 6, 0},
    };
    // The last two cases sit where a scroll maximum falls on a half step. Their names record that
    // the maximum rounds to the even neighbour, down in one case and up in the other.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraverseResult r;
        r.pictureX[1] = c.mx;
        r.pictureY[1] = c.my;
        // A row count of 1 limits the layout to points 0 and 1, so the default point 0 and the set
        // point 1 are the only positions used.
        MapLayout l = layoutMap(MapView::Measured, r, 1, 1.0, {}, kFrame);
        EXPECT_TRUE(l.pictureFits);
        EXPECT_DOUBLE_EQ(l.pictureWidth, c.mx + 2000);
        EXPECT_DOUBLE_EQ(l.pictureHeight, c.my + 2000);
        EXPECT_EQ(l.horizontal.visible, c.h);
        EXPECT_EQ(l.vertical.visible, c.v);
        EXPECT_EQ(l.cornerBox, c.h && c.v);
        EXPECT_EQ(l.horizontal.maximum, c.hMax);
        EXPECT_EQ(l.vertical.maximum, c.vMax);
        EXPECT_EQ(l.horizontal.length, c.h ? std::optional<double>(c.hLength) : std::nullopt);
        EXPECT_EQ(l.vertical.length, c.v ? std::optional<double>(c.vLength) : std::nullopt);
    }
}

// The width rule is mx + 2000, so mx = kMaxPictureTwips − 2000 gives exactly the limit, which
// still fits and keeps the bar maximum within kMaxScrollValue. One twip more does not fit.
TEST(MapLayout, PictureLimitFollowsTheScrollRange) {
    TraverseResult r;
    r.pictureX[1] = kMaxPictureTwips - 2000;
    MapLayout atLimit = layoutMap(MapView::Measured, r, 1, 1.0, {}, kFrame);
    EXPECT_TRUE(atLimit.pictureFits);
    EXPECT_LE(atLimit.horizontal.maximum, kMaxScrollValue);

    r.pictureX[1] += 1;
    EXPECT_FALSE(layoutMap(MapView::Measured, r, 1, 1.0, {}, kFrame).pictureFits);
    r.pictureX[1] = 1000;
    // The height is checked on its own. kMaxPictureTwips + 2000 is over the limit, and infinite or
    // NaN coordinates count as not fitting rather than passing a comparison.
    r.pictureY[1] = kMaxPictureTwips;
    EXPECT_FALSE(layoutMap(MapView::Measured, r, 1, 1.0, {}, kFrame).pictureFits);
    r.pictureY[1] = INFINITY;
    EXPECT_FALSE(layoutMap(MapView::Measured, r, 1, 1.0, {}, kFrame).pictureFits);
    r.pictureY[1] = NAN;
    EXPECT_FALSE(layoutMap(MapView::Measured, r, 1, 1.0, {}, kFrame).pictureFits);
}

// The closure view ignores the requested 1.3 and uses 5.0. Its picture is the frame plus 15 and 5
// twips, 9015 × 8635, and point 0 sits at its centre, 9015 / 2 and 8635 / 2.
TEST(MapLayout, ClosureViewCentresPointZeroAtFivefold) {
    SurveySheet sheet = corner();
    TraverseResult r = traverseOf(sheet);
    sheet.sys.setText(13, "20.00");
    MapLayout l = layoutMap(MapView::Closure, r, sheet.rowCount, 1.3,
                            mapCalibration(readMapStyle(sheet.sys)), kFrame);
    EXPECT_EQ(l.zoom, 5.0);
    EXPECT_DOUBLE_EQ(l.pictureWidth, 9015);
    EXPECT_DOUBLE_EQ(l.pictureHeight, 8635);
    EXPECT_FALSE(l.horizontal.visible);
    EXPECT_FALSE(l.vertical.visible);
    EXPECT_FALSE(l.cornerBox);
    EXPECT_EQ(l.horizontal.length, 8700);
    EXPECT_EQ(l.vertical.length, 8320);
    EXPECT_EQ(l.points[0], (MapPoint{4507.5, 4317.5}));
    // Slot 13 at 20.00 makes fx 0.5, so 100 m east adds 0.5 × 5 × 5710 twips. The y offset keeps
    // the nominal factor, 5 × 2855 for 50 m.
    EXPECT_DOUBLE_EQ(l.points[1].x, 4507.5 + 0.5 * 5 * 5710);
    EXPECT_DOUBLE_EQ(l.points[2].y, 4317.5 + 5 * 2855);
}

// 全体表示: the largest zoom step with no bar; one step more would need one.
TEST(MapLayout, FitZoomShowsTheWholeSurvey) {
    // Below 100 % the steps are 5 % apart and above it 10 %. For example, 7745 / 0.43 would fit at
    // 43 %, but the chosen step is 40 %, and 7745 / 1.37 ends at 130 %.
    const struct {
        const char* name;
        double mx, my, fx;
        double zoom;
    } cases[] = {
        {"a tenth", 77000, 100, 1, 0.10},
        {"to the 5 % step below", 7745 / 0.43, 100, 1, 0.40},
        {"to the 10 % step above", 7745 / 1.37, 100, 1, 1.30},
        {"just under 100 %", 7745 / 0.97, 100, 1, 0.95},
        {"height decides", 100, 7380 / 0.62, 1, 0.60},
        {"calibration stretches", 7745, 100, 2, 0.50},
        {"a small plot stops at 500 %", 1000, 1000, 1, 5.0},
        {"a vast one at 5 %", 1e9, 100, 1, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TraverseResult r;
        r.pictureX[1] = c.mx;
        r.pictureY[1] = c.my;
        // A stretch of 2 on x makes 7745 twips act like 15490, so the fitting step drops to 50 %.
        const MapCalibration cal{c.fx, 1.0};
        const auto z = fitZoom(MapView::Measured, r, 1, cal, kFrame);
        ASSERT_TRUE(z.has_value());
        EXPECT_NEAR(*z, c.zoom, 1e-12);
        // At the floor zoom the map may still need bars, so the no-bar check applies only above
        // it.
        if (*z == kMinZoom) continue;  // nothing smaller: the bars stay
        const MapLayout at = layoutMap(MapView::Measured, r, 1, *z, cal, kFrame);
        EXPECT_FALSE(at.horizontal.visible || at.vertical.visible);
        // At the fit limit no larger step is tried. Below it, zooming in one step must bring a bar
        // back, which proves the chosen step is the largest.
        if (*z < kFitZoomLimit) {
            const MapLayout more = layoutMap(MapView::Measured, r, 1, zoomIn(*z), cal, kFrame);
            EXPECT_TRUE(more.horizontal.visible || more.vertical.visible);
        }
    }
    TraverseResult r;
    r.adjustedPictureX[1] = 77000;
    // The adjusted view measures its own adjusted coordinates and ignores pictureX. The closure
    // view has a fixed zoom, so it offers no fit.
    EXPECT_NEAR(*fitZoom(MapView::Adjusted, r, 1, {}, kFrame), 0.10, 1e-12);
    EXPECT_FALSE(fitZoom(MapView::Closure, r, 1, {}, kFrame).has_value());
}

TEST(MapLayout, Centre) {
    // A picture smaller than the frame is centred with half the spare room: (9000 − 7000) / 2 =
    // 1000 and (8630 − 7000) / 2 = 815.
    PicturePlacement small = zumenCenter(kFrame, 7000, 7000, 9, 9);
    EXPECT_DOUBLE_EQ(small.left, 1000);
    EXPECT_DOUBLE_EQ(small.top, 815);
    // The width is larger than the frame, so its offset is not half the spare room. The height
    // equals the frame, so it still centres to 0.
    PicturePlacement large = zumenCenter(kFrame, 20000, 8630, 3, 7);
    EXPECT_DOUBLE_EQ(large.left, -900);
    EXPECT_DOUBLE_EQ(large.top, 0);  // as high as the frame: centred
    // The closure picture is 15 and 5 twips larger than the frame, yet it is placed at 0, 0 with
    // both scroll values 0.
    PicturePlacement closure = zumenCenter(kFrame, 9015, 8635, 0, 0);
    EXPECT_DOUBLE_EQ(closure.left, 0);
    EXPECT_DOUBLE_EQ(closure.top, 0);
}

// When neither value is at its maximum, whichever has more steps left advances by one, and both
// advance on a tie. If either is already at its maximum, neither moves.
TEST(MapLayout, ScrollBoth) {
    const struct {
        ScrollPair values, maxima, expected;
    } cases[] = {
        {{0, 0}, {10, 5}, {1, 0}},  // horizontal has more left; the other keeps its whole part
        {{0, 0}, {2, 8}, {0, 1}},  {{3, 3}, {5, 5}, {4, 4}},     // as many left: both move
        {{6, 1}, {10, 5}, {7, 2}}, {{10, 2}, {10, 5}, {10, 2}},  // one at its end: nothing moves
        {{1, 5}, {10, 5}, {1, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.values.horizontal << "," << c.values.vertical);
        EXPECT_EQ(scrollBoth(c.values, c.maxima), c.expected);
    }
}

// --- drawing ----------------------------------------------------------------

TEST(MapDraw, EmptySheetIsBlankInEveryView) {
    // With no legs every view is blank. The picture is only cleared and sized, and pointNavi
    // afterwards adds nothing to those two operations.
    SurveySheet sheet = withProgramDefaults(makeStartSheet());
    TraverseResult r;
    for (MapView view : {MapView::Measured, MapView::Adjusted, MapView::Closure}) {
        SCOPED_TRACE(static_cast<int>(view));
        RecordingSurface s;
        MapDrawResult res = drawMap(s, sheet, r, {view, 1.0, 1, kFrame});
        EXPECT_TRUE(res.blank);
        EXPECT_FALSE(res.drawRetry);
        EXPECT_FALSE(res.drawFailed);
        EXPECT_EQ(s.dump(), "clear\nsize 8655.0 8295.0\n");
        pointNavi(s, sheet, res.layout, 1);
        EXPECT_EQ(s.ops().size(), 2u);
    }
}

TEST(MapDraw, BoundaryPenAndColour) {
    SurveySheet sheet = corner();
    TraverseResult r = traverseOf(sheet);
    const struct {
        const char* style;
        PenStyle pen;
    } cases[] = {{"実線", PenStyle::Solid},
                 {"点線", PenStyle::Dot},
                 {"二点鎖線", PenStyle::DashDotDot},
                 {"なし", PenStyle::Invisible}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.style);
        // Slot 0 chooses the pen of the boundary lines and slot 3 their colour. Marks always keep
        // a solid pen whatever this style is.
        sheet.sys.setText(0, c.style);
        // Slot 2 asks for width 2, but the screen lines are still drawn 1 wide.
        sheet.sys.setText(2, "2");  // thick lines are for paper only
        sheet.sys.setNumber(3, 0x00336699);
        RecordingSurface s;
        MapDrawResult res = drawMap(s, sheet, r, {MapView::Measured, 1.0, 1, kFrame});
        EXPECT_FALSE(res.blank);
        Scene scene = sceneOf(s);
        ASSERT_EQ(scene.lines.size(), 3u);  // 0-1, 1-2 and the open line 2-3
        EXPECT_EQ(scene.lines[0].x1, 1500);
        EXPECT_EQ(scene.lines[0].x2, 7210);
        for (const Seg& l : scene.lines) {
            EXPECT_EQ(l.pen, c.pen);
            EXPECT_EQ(l.width, 1);
            EXPECT_EQ(l.colour, 0x00336699u);
        }
        for (const Mark& m : scene.marks) EXPECT_EQ(m.pen, PenStyle::Solid);
    }
}

TEST(MapDraw, MarkerKinds) {
    SurveySheet sheet = corner();
    TraverseResult r = traverseOf(sheet);
    const struct {
        const char* marker;
        std::size_t circles;
        double radius;
        bool filled;
    } cases[] = {{"なし", 0, 0, false},
                 {"点", 3, 20, true},
                 {"小丸", 3, 50, false},
                 {"中丸", 3, 100, false},
                 {"大丸", 3, 150, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        // Slot 1 picks the marker. The dot is the only filled one, at radius 20, and the circles
        // are 50, 100 and 150. With no marker, not even the ring is drawn.
        sheet.sys.setText(1, c.marker);
        RecordingSurface s;
        drawMap(s, sheet, r, {MapView::Measured, 1.0, 5, kFrame});
        Scene scene = sceneOf(s);
        // Points 0 and 1 (point 2 lies on the open line's end), then the ring.
        ASSERT_EQ(scene.marks.size(), c.circles);
        if (c.circles == 0) continue;
        EXPECT_EQ(scene.marks[0].x, 1500);
        EXPECT_EQ(scene.marks[1].x, 7210);
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(scene.marks[k].r, c.radius);
            EXPECT_EQ(scene.marks[k].filled, c.filled);
        }
        const Mark& ring = scene.marks[2];
        EXPECT_EQ(ring.x, 1500);
        // The ring around point 0 is always 50 twips wider than the marker, so it reads 100 with
        // the default 50-twip circle.
        EXPECT_EQ(ring.r, c.radius + 50);
        EXPECT_FALSE(ring.filled);
    }
}

TEST(MapDraw, ClosedSurveyLeavesOutTheLastPoint) {
    SurveySheet sheet = square();
    TraverseResult r = traverseOf(sheet);
    RecordingSurface s;
    // The closing point 4 repeats point 0. It is not marked again, so there are four point marks
    // and the ring.
    MapDrawResult res = drawMap(s, sheet, r, {MapView::Measured, 1.0, 9, kFrame});
    ASSERT_EQ(res.layout.points.size(), 6u);
    EXPECT_EQ(res.layout.points[4], res.layout.points[0]);
    Scene scene = sceneOf(s);
    ASSERT_EQ(scene.marks.size(), 5u);  // points 0 to 3 and the ring
    for (int k = 0; k < 4; ++k) EXPECT_EQ(scene.marks[k].x, res.layout.points[k].x);
    EXPECT_EQ(scene.marks[4].r, 100);
}

TEST(MapDraw, CurrentPointIsRed) {
    SurveySheet sheet = square();
    sheet.sys.setNumber(3, 0x00123456);
    TraverseResult r = traverseOf(sheet);
    RecordingSurface s;
    MapDrawResult res = drawMap(s, sheet, r, {MapView::Measured, 1.0, 3, kFrame});
    Scene drawn = sceneOf(s);
    ASSERT_EQ(drawn.marks.size(), 5u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(drawn.marks[k].colour, k == 2 ? kRed : 0x00123456u);
    EXPECT_EQ(drawn.marks[4].colour, 0x00123456u);

    // The cursor moves to line 4: point 3 turns red, point 2 back to the line colour.
    RecordingSurface mark;
    // pointNavi uses only the layout the draw returned plus the new line number. It recolours
    // marks without clearing, so the map underneath stays as drawn.
    pointNavi(mark, sheet, res.layout, 4);
    Scene moved = sceneOf(mark);
    ASSERT_EQ(moved.marks.size(), 5u);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(moved.marks[k].colour, k == 3 ? kRed : 0x00123456u);
    EXPECT_EQ(moved.marks[4].colour, 0x00123456u);

    // On line 1 the start point and its ring are red.
    RecordingSurface first;
    pointNavi(first, sheet, res.layout, 1);
    Scene one = sceneOf(first);
    EXPECT_EQ(one.marks[0].colour, kRed);
    EXPECT_EQ(one.marks[1].colour, 0x00123456u);
    EXPECT_EQ(one.marks[4].colour, kRed);
    EXPECT_EQ(one.marks[4].r, 100);
    EXPECT_TRUE(one.labels.empty());
    EXPECT_TRUE(one.lines.empty());
    EXPECT_EQ(one.clears, 0);  // drawn over the map
}

TEST(MapDraw, FilledDotTakesTheMarkerColour) {
    SurveySheet sheet = square();
    sheet.sys.setText(1, "点");
    sheet.sys.setNumber(3, 0x00ABCDEF);
    TraverseResult r = traverseOf(sheet);
    RecordingSurface s;
    MapDrawResult res = drawMap(s, sheet, r, {MapView::Measured, 1.0, 2, kFrame});
    RecordingSurface mark;
    // The current point is drawn as a red filled dot both in the first draw and when pointNavi
    // repaints it. No solid fill uses colour 0 in either surface.
    pointNavi(mark, sheet, res.layout, 2);
    std::vector<const RecordingSurface*> surfaces = {&s, &mark};
    for (const RecordingSurface* surface : surfaces) {
        std::vector<DrawOp> fills;
        for (const DrawOp& op : surface->ops())
            if (std::holds_alternative<draw_op::Fill>(op)) fills.push_back(op);
        Scene scene = sceneOf(*surface);
        ASSERT_EQ(scene.marks.size(), 5u);
        EXPECT_EQ(scene.marks[1].colour, kRed);
        EXPECT_TRUE(scene.marks[1].filled);
        EXPECT_TRUE(scene.marks[0].filled);
        EXPECT_FALSE(scene.marks[4].filled);
        for (const DrawOp& f : fills) {
            const auto& fill = std::get<draw_op::Fill>(f);
            if (fill.style == FillStyle::Solid) {
                EXPECT_NE(fill.colour, 0u);
            }
        }
    }
}

// A zero first leg puts point 1 on point 0; only the adjusted map still marks point 0
// (point 1 is marked there in both).
TEST(MapDraw, AdjustedViewAlwaysMarksPointZero) {
    // A first leg of 0 m puts point 1 on point 0. Counting 50-twip marks at that spot shows
    // whether point 0 is marked underneath point 1.
    SurveySheet sheet =
        withProgramDefaults(SheetBuilder().leg(90, 0, 0).leg(90, 0, 100).leg(180, 0, 100).sheet());
    TraverseResult r = traverseOf(sheet);
    const struct {
        MapView view;
        int markersAtStart;
    } cases[] = {{MapView::Measured, 1}, {MapView::Adjusted, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.view));
        RecordingSurface s;
        MapDrawResult res = drawMap(s, sheet, r, {c.view, 1.0, 9, kFrame});
        ASSERT_EQ(res.layout.points[0], res.layout.points[1]);
        RecordingSurface mark;
        pointNavi(mark, sheet, res.layout, 9);
        int atStart = 0;
        for (const Mark& m : sceneOf(mark).marks)
            if (m.r == 50 && m.x == res.layout.points[0].x && m.y == res.layout.points[0].y)
                ++atStart;
        EXPECT_EQ(atStart, c.markersAtStart);
    }
}

// Measured draws its four points and the ring, five marks in all, before any number, and the ring
// is colour 0, so it is not the current-point red. Adjusted and closure draw ten marks before the
// numbers, with red on the fifth and on the last mark.
TEST(MapDraw, AdjustedAndClosureViewsMarkBeforeNumbering) {
    SurveySheet sheet = square();
    TraverseResult r = traverseOf(sheet);
    const struct {
        MapView view;
        std::size_t marksBeforeNumbers;
        bool redRingInDraw;
    } cases[] = {
        {MapView::Measured, 5, false}, {MapView::Adjusted, 10, true}, {MapView::Closure, 10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.view));
        RecordingSurface s;
        drawMap(s, sheet, r, {c.view, 1.0, 1, kFrame});
        Scene scene = sceneOf(s);
        EXPECT_EQ(scene.marksBeforeFirstLabel, c.marksBeforeNumbers);
        EXPECT_EQ(scene.marks.size(), c.marksBeforeNumbers);
        EXPECT_EQ(scene.marks[4].colour == kRed, c.redRingInDraw);
        EXPECT_EQ(scene.marks.back().colour, c.redRingInDraw ? kRed : 0u);
        EXPECT_FALSE(scene.labels.empty());
    }
}

TEST(MapDraw, NumberingCounter) {
    SheetBuilder b;
    // Alternate north and east legs of 10 m give twelve legs and points 0 to 13. The numbered
    // points run from 1 to 11.
    for (int i = 0; i < 12; ++i) b.leg(i % 2 ? 90 : 0, 0, 10);
    SurveySheet sheet = withProgramDefaults(b.sheet());  // points 0..13, 13 on the open line
    TraverseResult r = traverseOf(sheet);
    const struct {
        const char* interval;
        double show;
        std::vector<std::string> numbers;
    } cases[] = {
        {"1", 1, {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}},
        {"5", 1, {"5", "10"}},
        {"3", 1, {"3", "6", "9"}},
        {"12", 1, {}},
        {"1", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.interval << " shown " << c.show);
        // Slot 5 is the numbering interval, so only multiples of it are labelled; 12 is beyond the
        // numbered points and yields none. Slot 4 at 0 hides every number.
        sheet.sys.setText(5, c.interval);
        sheet.sys.setNumber(4, c.show);
        RecordingSurface s;
        drawMap(s, sheet, r, {MapView::Measured, 1.0, 1, kFrame});
        EXPECT_EQ(sceneOf(s).labelTexts(), c.numbers);
    }
}

// The angle is in degrees and may exceed 360. East then south gives 405, which is 45 past north. A
// straight run gives 180 in either direction.
TEST(MapDraw, NumberAngleIsTheBisectorOfTheLargerAngle) {
    const struct {
        double leg, next, theta;
    } cases[] = {
        {90, 180, 405},   // east then south: the number goes north-east, outside the turn
        {0, 90, 315},     // north then east: north-west
        {90, 0, 135},     // east then north: south-east (both bisector forms agree)
        {90, 90, 180},    // straight on east: to the side
        {270, 270, 180},  // straight on west: the same side
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.leg << " " << c.next);
        EXPECT_DOUBLE_EQ(numberAngle(c.leg, c.next), c.theta);
    }
}

TEST(MapDraw, NumberIsCentredWithTheMeasuringFont) {
    SurveySheet sheet =
        withProgramDefaults(SheetBuilder().leg(90, 0, 100).leg(180, 0, 100).sheet());
    // Slots 6 to 9 give the number's face, style, size and colour. The style text turns on both
    // the bold and the italic flags of the FontSpec.
    sheet.sys.setText(6, "ＭＳ 明朝");
    sheet.sys.setText(7, "太字 斜体");
    sheet.sys.setText(8, "12");
    sheet.sys.setNumber(9, 0x00FF0000);
    TraverseResult r = traverseOf(sheet);
    ProbeMetrics metrics;
    RecordingSurface s(0, 0, &metrics);
    MapDrawResult res = drawMap(s, sheet, r, {MapView::Measured, 1.0, 1, kFrame});
    Scene scene = sceneOf(s);
    ASSERT_EQ(scene.labels.size(), 1u);
    const Label& l = scene.labels[0];
    const MapPoint p = res.layout.points[1];
    ASSERT_EQ(p, (MapPoint{7210, 1500}));
    // theta is 405 degrees, turned into radians with the program's pi.
    const double rad = 405 * kPi / 180;
    // The label lies 220 twips out along theta, less half the measured text. With theta 405°, 220
    // × sin(405°) ≈ 155.56, so x ≈ 7210 + 155.56 − 50.
    EXPECT_NEAR(l.x - 7210, 220 * std::sin(rad) - 50, 1e-9);  // "1" is 100 x 180 when measured
    EXPECT_NEAR(l.y - 1500, -220 * std::cos(rad) - 90, 1e-9);
    EXPECT_NEAR(l.x, 7210 + 155.56 - 50, 0.01);
    EXPECT_NEAR(l.y, 1500 - 155.56 - 90, 0.01);
    EXPECT_EQ(l.text, "1");
    EXPECT_EQ(l.font, (FontSpec{"ＭＳ 明朝", 12, true, true}));
    EXPECT_EQ(l.colour, 0x00FF0000u);
}

TEST(MapDraw, ClosureViewDrawsAtFivefoldInAFrameSizedPicture) {
    SurveySheet sheet = corner();
    TraverseResult r = traverseOf(sheet);
    RecordingSurface s;
    // The first line starts at the picture's centre and runs 5 × 5710 twips for 100 m. The
    // result's zoom of 5.0 shows as 500%.
    MapDrawResult res = drawMap(s, sheet, r, {MapView::Closure, kClosureZoom, 2, kFrame});
    EXPECT_EQ(res.zoom, 5.0);
    EXPECT_FALSE(res.blank);
    EXPECT_EQ(s.size().width, 9015);
    EXPECT_EQ(s.size().height, 8635);
    Scene scene = sceneOf(s);
    ASSERT_FALSE(scene.lines.empty());
    EXPECT_EQ(scene.lines[0].x1, 4507.5);
    EXPECT_EQ(scene.lines[0].y1, 4317.5);
    EXPECT_EQ(scene.lines[0].x2, 4507.5 + 5 * 5710);
    EXPECT_EQ(zoomLabel(res.zoom), "500%");
}

// --- failure ----------------------------------------------------------------

TEST(MapDraw, TooLargePictureLowersTheZoom) {
    // 100 km east: at 200 % the picture would exceed the scroll range.
    SurveySheet sheet = withProgramDefaults(SheetBuilder().leg(90, 0, 100000).sheet());
    TraverseResult r = traverseOf(sheet);
    RecordingSurface s;
    // At 200 % 100 km overflows the picture. The draw stays blank, flags a retry and lowers the
    // zoom one step to 1.9, which sits at slider position 190.
    MapDrawResult once = drawMap(s, sheet, r, {MapView::Measured, 2.0, 1, kFrame});
    EXPECT_TRUE(once.drawRetry);
    EXPECT_TRUE(once.drawFailed);
    EXPECT_FALSE(once.mapTooLarge);
    EXPECT_TRUE(once.blank);
    EXPECT_DOUBLE_EQ(once.zoom, 1.9);
    EXPECT_EQ(sliderValueFor(once.zoom, false), 190);
    EXPECT_EQ(s.dump(), "clear\nsize 8655.0 8295.0\n");

    // The loop steps from 2.0 through 1.9 and 1.8 to 1.7, the first zoom whose picture fits. The
    // surface then takes the layout's width.
    MapDrawResult shown = drawLoweringZoom(s, sheet, r, {MapView::Measured, 2.0, 1, kFrame});
    EXPECT_DOUBLE_EQ(shown.zoom, 1.7);
    EXPECT_FALSE(shown.blank);
    EXPECT_FALSE(shown.drawRetry);
    EXPECT_FALSE(shown.drawFailed);
    EXPECT_FALSE(shown.mapTooLarge);
    EXPECT_LE(shown.layout.pictureWidth, kMaxPictureTwips);
    EXPECT_EQ(s.size().width, shown.layout.pictureWidth);
}

TEST(MapDraw, MapTooLargeEvenAtFivePercentEndsTheLoop) {
    SurveySheet sheet =
        withProgramDefaults(SheetBuilder().leg(90, 0, 1.0e7).leg(0, 0, 1.0e7).sheet());
    TraverseResult r = traverseOf(sheet);
    RecordingSurface s;
    // Legs of 10 000 km cannot fit even at the floor, so the loop ends with mapTooLarge set and
    // the zoom at kMinZoom.
    MapDrawResult res = drawLoweringZoom(s, sheet, r, {MapView::Adjusted, 1.0, 1, kFrame});
    EXPECT_TRUE(res.mapTooLarge);
    EXPECT_TRUE(res.blank);
    EXPECT_DOUBLE_EQ(res.zoom, kMinZoom);
    EXPECT_EQ(s.dump(), "clear\nsize 8655.0 8295.0\n");

    // A draw already at the floor has no lower step to retry with, so it fails without asking for
    // a retry.
    MapDrawResult atFloor = drawMap(s, sheet, r, {MapView::Adjusted, kMinZoom, 1, kFrame});
    EXPECT_TRUE(atFloor.mapTooLarge);
    EXPECT_TRUE(atFloor.drawFailed);
    EXPECT_FALSE(atFloor.drawRetry);
}

TEST(MapDraw, SheetMarkedTooLargeIsNotDrawn) {
    SurveySheet sheet = corner();
    // A sheet already flagged too large is refused in the measured and adjusted views. It keeps
    // its zoom of 1.0, and the picture stays blank.
    sheet.view.mapTooLarge = 1;
    TraverseResult r = traverseOf(sheet);
    for (MapView view : {MapView::Measured, MapView::Adjusted}) {
        SCOPED_TRACE(static_cast<int>(view));
        RecordingSurface s;
        MapDrawResult res = drawMap(s, sheet, r, {view, 1.0, 1, kFrame});
        EXPECT_TRUE(res.drawRetry);
        EXPECT_TRUE(res.drawFailed);
        EXPECT_TRUE(res.mapTooLarge);
        EXPECT_TRUE(res.blank);
        EXPECT_EQ(res.zoom, 1.0);
        EXPECT_EQ(s.dump(), "clear\nsize 8655.0 8295.0\n");
        // A click does not spin on the retry flag of such a sheet.
        MapDrawResult click = drawLoweringZoom(s, sheet, r, {view, 1.0, 1, kFrame});
        EXPECT_TRUE(click.mapTooLarge);
        EXPECT_FALSE(click.drawRetry);
    }
    RecordingSurface s;
    // The closure view draws at its own fixed zoom, so the flag does not stop it.
    EXPECT_FALSE(drawMap(s, sheet, r, {MapView::Closure, kClosureZoom, 1, kFrame}).blank);
}

// A sheet's view number and the view it stands for go both ways; a number no view
// option stands for shows the measured map.
TEST(MapViewMode, NumbersAndViewsMatch) {
    const std::pair<int, MapView> table[] = {
        {1, MapView::Measured}, {2, MapView::Adjusted}, {3, MapView::Closure}};
    for (const auto& [mode, view] : table) {
        EXPECT_EQ(mapViewFromMode(mode), view) << mode;
        EXPECT_EQ(viewModeOf(view), mode) << mode;
    }
    // Any number outside 1 to 3 falls back to the measured map.
    for (int stray : {0, 4, 7, -1}) EXPECT_EQ(mapViewFromMode(stray), MapView::Measured) << stray;
}

}  // namespace
}  // namespace kestrova
