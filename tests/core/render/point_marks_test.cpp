/*
 * Tests for drawPointMarkers and drawPointNumbers, both drawing onto a RecordingSurface whose
 * recorded DrawOps the helpers replay in order. circlesOf carries the last colour and fill into
 * each circle, so a test can check each circle's geometry and the state it was drawn in; countOf
 * counts the ops of one variant alternative. The marker tests share kPoints, where repeated
 * positions decide which points are left out, and an origin ring drawn at twice the marker radius.
 * The number tests use a metrics stub whose extents are only real for the measuring font, so
 * positions show which font was measured.
 */
#include "core/render/point_marks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/render/recording_surface.h"
#include "core/survey/numbers.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;

// A distinct value so the line colour cannot be mistaken for kCurrentPointColour or for the zero
// that circlesOf starts with.
constexpr Colour kLine = 0x00123456;

struct Circle {
    double x, y, r;
    Colour colour;
    bool filled;
};

// A circle recorded before any ForeColour gets colour 0, and only FillStyle::Solid counts as
// filled.
std::vector<Circle> circlesOf(const RecordingSurface& s) {
    std::vector<Circle> out;
    Colour colour = 0;
    bool filled = false;
    for (const DrawOp& op : s.ops()) {
        if (auto* o = std::get_if<draw_op::ForeColour>(&op)) colour = o->colour;
        if (auto* o = std::get_if<draw_op::Fill>(&op)) filled = o->style == FillStyle::Solid;
        if (auto* o = std::get_if<draw_op::Circle>(&op))
            out.push_back({o->x, o->y, o->radius, colour, filled});
    }
    return out;
}

// index is the DrawOp variant's alternative index, so callers pass DrawOp(someOp{}).index() to
// count one kind of op.
std::size_t countOf(const RecordingSurface& s, std::size_t index) {
    std::size_t n = 0;
    for (const DrawOp& op : s.ops()) n += op.index() == index ? 1 : 0;
    return n;
}

// Points 0 .. 3; point 1 lies on point 0 and point 3 on point 2 (the open line).
const std::vector<MapPoint> kPoints = {{100, 100}, {100, 100}, {600, 100}, {600, 100}};

// Marker radius 50 with the ring on; the ring shows up in the tests as radius 100.
PointMarkers lineMarkers() {
    PointMarkers m;
    m.radius = 50;
    m.colour = kLine;
    m.originRing = true;
    m.ringColour = kLine;
    return m;
}

// In kPoints, point 0 is left out because point 1 lies on it, and only point 1 and the ring are
// drawn.
TEST(PointMarkers, PointsOnTheNextAreLeftOutUnlessTheStartIsKept) {
    RecordingSurface plain;
    drawPointMarkers(plain, kPoints, lineMarkers());
    const std::vector<Circle> c = circlesOf(plain);
    // Markers come first and the ring last: 50 is the marker radius, 100 the ring's.
    ASSERT_EQ(c.size(), 2u);  // point 1 and the ring
    EXPECT_EQ(c[0].r, 50);
    EXPECT_EQ(c[1].r, 100);

    PointMarkers keep = lineMarkers();
    // keepStart brings point 0 back even though point 1 lies on it.
    keep.keepStart = true;
    RecordingSurface kept;
    drawPointMarkers(kept, kPoints, keep);
    ASSERT_EQ(circlesOf(kept).size(), 3u);  // points 0 and 1, both at the start
}

// Point 4 lies on point 5, so only points 0 .. 3 get markers, with point 2 as the current point.
TEST(PointMarkers, CurrentPointIsRedAndTheStateChangesOnlyWhereTheColourDoes) {
    const std::vector<MapPoint> walk = {{0, 0}, {100, 0}, {200, 0}, {300, 0}, {400, 0}, {400, 0}};
    PointMarkers m = lineMarkers();
    m.currentPoint = 2;
    RecordingSurface s;
    drawPointMarkers(s, walk, m);
    const std::vector<Circle> c = circlesOf(s);
    ASSERT_EQ(c.size(), 5u);  // points 0 .. 3 and the ring
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(c[k].colour, k == 2 ? kCurrentPointColour : kLine) << k;
    EXPECT_EQ(c[4].colour, kLine);
    // Line colour, red, line colour again; the ring keeps the state it finds.
    EXPECT_EQ(countOf(s, DrawOp(draw_op::ForeColour{}).index()), 3u);
    EXPECT_EQ(countOf(s, DrawOp(draw_op::Pen{}).index()), 1u);
}

// A page sets the whole state for the markers and again for the ring, also when no
// marker is drawn.
TEST(PointMarkers, PerGroupSetsColourPenAndFillForMarkersAndRing) {
    PointMarkers m = lineMarkers();
    m.filled = true;
    m.penWidth = 3;
    // PerGroup emits colour, pen and fill before the markers and again before the ring, which
    // switches fill to transparent.
    m.state = MarkerState::PerGroup;
    RecordingSurface s;
    drawPointMarkers(s, kPoints, m);
    EXPECT_EQ(s.dump(),
              "colour &H00123456\npen 0 3\nfill solid &H00123456\ncircle 100.0 100.0 50.0\n"
              "colour &H00123456\npen 0 3\nfill transparent &H00123456\n"
              "circle 100.0 100.0 100.0\n");

    m.originRing = false;
    RecordingSurface none;
    // Point 0 lies on point 1, so no marker is drawn, yet the marker group's state is still set.
    drawPointMarkers(none, {{5, 5}, {5, 5}}, m);
    EXPECT_EQ(none.dump(), "colour &H00123456\npen 0 3\nfill solid &H00123456\n");
}

TEST(PointMarkers, NoRadiusDrawsNothingAndTheRingIsNeverFilled) {
    PointMarkers none = lineMarkers();
    // Zero radius yields no ops at all: no state, no markers and no ring.
    none.radius = 0;
    RecordingSurface empty;
    drawPointMarkers(empty, kPoints, none);
    EXPECT_TRUE(empty.ops().empty());

    PointMarkers dots = lineMarkers();
    dots.filled = true;
    // A ring colour that differs from the marker colour shows the ring uses ringColour.
    dots.ringColour = kCurrentPointColour;
    RecordingSurface s;
    drawPointMarkers(s, kPoints, dots);
    const std::vector<Circle> c = circlesOf(s);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_TRUE(c[0].filled);
    EXPECT_FALSE(c[1].filled);
    EXPECT_EQ(c[1].colour, kCurrentPointColour);
}

TEST(PointMarkers, TransformDividesPositionsAndRadiiThenShifts) {
    PointMarkers m = lineMarkers();
    m.penWidth = 3;
    RecordingSurface s;
    // Scale 5, shift (10, -20): point 1 at (100, 100) goes to (30, 0); radii 50 and 100 become 10
    // and 20, while the pen width stays 3.
    drawPointMarkers(s, kPoints, m, SurfaceTransform{5.0, 10.0, -20.0});
    const std::vector<Circle> c = circlesOf(s);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].x, 100 / 5.0 + 10);
    EXPECT_EQ(c[0].y, 100 / 5.0 - 20);
    EXPECT_EQ(c[0].r, 10);
    EXPECT_EQ(c[1].r, 20);
    EXPECT_EQ(std::get<draw_op::Pen>(s.ops().front()).width, 3);
}

// Extents that only the measuring font has.
struct ProbeMetrics : TextMetrics {
    // 100 per character and 180 high for the measuring font; 5555 for any other font throws the
    // expected positions far off.
    double width(const FontSpec& f, const std::string& t) const override {
        return f.name == "measure" ? 100.0 * static_cast<double>(t.size()) : 5555.0;
    }
    double height(const FontSpec& f, const std::string&) const override {
        return f.name == "measure" ? 180.0 : 5555.0;
    }
};

TEST(PointNumbers, CentredInMapTwipsByTheMeasuringFontThenTransformed) {
    // East, then south: point 1's number goes north-east, outside the turn.
    const SurveySheet sheet = SheetBuilder().leg(90, 0, 100).leg(180, 0, 100).sheet();
    // Point 3 repeats point 2; only "1" is expected as text.
    const std::vector<MapPoint> points = {{0, 0}, {1000, 0}, {1000, 500}, {1000, 500}};
    PointNumbers numbers;
    numbers.interval = 1;
    numbers.measureFont = FontSpec{"measure", 9, false, false};
    numbers.font = FontSpec{"label", 12, true, false};
    numbers.colour = 0x00FF0000;
    ProbeMetrics metrics;
    RecordingSurface s(0, 0, &metrics);
    drawPointNumbers(s, sheet, points, numbers, SurfaceTransform{5.0, 7.0, 0.0});

    std::vector<std::string> texts;
    double x = 0, y = 0;
    for (const DrawOp& op : s.ops()) {
        if (auto* o = std::get_if<draw_op::MoveTo>(&op)) x = o->x, y = o->y;
        if (auto* o = std::get_if<draw_op::Text>(&op)) texts.push_back(o->text);
    }
    ASSERT_EQ(texts, std::vector<std::string>{"1"});
    // A bearing of 405 degrees points the same way as 45, north-east; 220 * sin 45 is about
    // 155.56, so with half the text's extent (50 wide, 90 high) taken off, x = (1000 + 155.56 -
    // 50) / 5 + 7, about 228.11, and y = (-155.56 - 90) / 5, about -49.11.
    const double rad = 405 * kPi / 180;
    EXPECT_NEAR(x, (1000 + 220 * std::sin(rad) - 50) / 5 + 7, 1e-9);
    EXPECT_NEAR(y, (0 - 220 * std::cos(rad) - 90) / 5, 1e-9);
    // The drawing font and colour are the fourth- and third-last ops, set just before the last
    // two.
    const auto& font = std::get<draw_op::Font>(s.ops()[s.ops().size() - 4]);
    EXPECT_EQ(font.font, numbers.font);
    EXPECT_EQ(std::get<draw_op::ForeColour>(s.ops()[s.ops().size() - 3]).colour, 0x00FF0000u);
}

TEST(PointNumbers, NothingForTooFewPoints) {
    const SurveySheet sheet = SheetBuilder().leg(90, 0, 100).sheet();
    RecordingSurface s;
    drawPointNumbers(s, sheet, {}, PointNumbers{});
    // An empty list and three points whose last repeats the one before both record nothing, not
    // even state.
    drawPointNumbers(s, sheet, {{0, 0}, {10, 0}, {10, 0}}, PointNumbers{});
    EXPECT_TRUE(s.ops().empty());
}

}  // namespace
}  // namespace kestrova
