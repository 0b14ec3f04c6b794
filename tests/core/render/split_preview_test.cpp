/*
 * Tests for drawSplitPreview and splitPreviewLine, which redraw a laid-out map's legs and markers
 * with the part chosen by a split between two points shown in red. A fixed eight-leg plot is
 * traversed and laid out by layoutOf, the preview is recorded on a RecordingSurface, and sceneOf
 * turns the ops into lines and markers. redsOf maps those back to leg and point indices by
 * matching marker positions against the layout's points. The cases cover which part turns red, the
 * pen and marker kinds read from the sheet's system texts, and a blank layout that yields nothing.
 */
#include "core/render/split_preview.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "core/render/map_layout.h"
#include "core/render/recording_surface.h"
#include "core/survey/traverse.h"
#include "support/draw_scene.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::sceneOf;
using testing::SheetBuilder;
using testing::withDefaults;

constexpr Colour kRed = 0x000000FF;
constexpr Colour kGreen = 0x0000FF00;  // the sheet's line colour in these tests

// Eight legs round a plot (points 0 .. 7, closing leg 8, open line 9), drawn in green.
SurveySheet plot(const char* lineStyle = "実線", const char* marker = "小丸") {
    // The texts passed in go into system text slots 0 and 1 and the line colour into number slot
    // 3, so each case can vary them.
    SurveySheet sheet = withDefaults(SheetBuilder()
                                         .leg(80, 0, 30)
                                         .leg(100, 0, 30)
                                         .leg(30, 0, 33)
                                         .leg(330, 0, 33)
                                         .leg(280, 0, 30)
                                         .leg(260, 0, 30)
                                         .leg(210, 0, 33)
                                         .leg(150, 0, 33)
                                         .sheet());
    sheet.sys.setText(0, lineStyle);
    sheet.sys.setText(1, marker);
    sheet.sys.setNumber(3, kGreen);
    return sheet;
}

// Both the Measured and Adjusted views are laid out by the tests, showing the preview works on
// either.
MapLayout layoutOf(const SurveySheet& sheet, MapView view) {
    const auto result = computeTraverse(sheet);
    EXPECT_TRUE(result.has_value());
    return layoutMap(view, *result, sheet.rowCount, 1.0, {}, {});
}

// Which lines (from point k) and which markers (at point k) are red.
struct Reds {
    std::set<int> lines;
    std::set<int> points;
    bool ring = false;
};

// A line's index is its position in the scene, which the tests read as the point the leg starts
// from; a marker of radius over 50 is taken as the origin ring, and break keeps only the first
// point with the same position.
Reds redsOf(const testing::Scene& scene, const MapLayout& layout) {
    Reds reds;
    for (std::size_t k = 0; k < scene.lines.size(); ++k)
        if (scene.lines[k].colour == kRed) reds.lines.insert(static_cast<int>(k));
    for (const auto& m : scene.marks) {
        for (std::size_t k = 0; k < layout.points.size(); ++k) {
            if (m.x != layout.points[k].x || m.y != layout.points[k].y) continue;
            if (m.r > 50.0)
                reds.ring = m.colour == kRed;
            else if (m.colour == kRed)
                reds.points.insert(static_cast<int>(k));
            break;
        }
    }
    return reds;
}

TEST(SplitPreview, RedPartFollowsTheChoice) {
    const SurveySheet sheet = plot();
    const MapLayout layout = layoutOf(sheet, MapView::Measured);
    struct Case {
        int s, t;
        std::set<int> lines, points;
        bool ring;
    };
    // The red part runs from point t forward to point s, past the origin when t is greater, with
    // both ends red; e.g. 5 to 2 in case one reds legs 5 .. 8 and 0 .. 1, and the ring is red only
    // where point 0 falls in the red part.
    const Case cases[] = {
        // From 5 round past the origin to 2; the open line's end repeats point 8.
        {2, 5, {0, 1, 5, 6, 7, 8}, {0, 1, 2, 5, 6, 7}, true},
        {5, 2, {2, 3, 4}, {2, 3, 4, 5}, false},
        {0, 3, {3, 4, 5, 6, 7, 8}, {0, 3, 4, 5, 6, 7}, true},
        {4, 0, {0, 1, 2, 3}, {0, 1, 2, 3, 4}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.s << "->" << c.t);
        RecordingSurface picture;
        drawSplitPreview(picture, sheet, layout, c.s, c.t);
        const testing::Scene scene = sceneOf(picture);
        ASSERT_EQ(scene.lines.size(), 9u);
        const Reds reds = redsOf(scene, layout);
        EXPECT_EQ(reds.lines, c.lines);
        EXPECT_EQ(reds.points, c.points);
        EXPECT_EQ(reds.ring, c.ring);
        // The rest in the line colour; point 8 lies on the open line's end: no marker.
        for (const auto& l : scene.lines) EXPECT_TRUE(l.colour == kRed || l.colour == kGreen);
        EXPECT_EQ(scene.marks.size(), 9u);  // points 0 .. 7 and the ring
        for (const auto& m : scene.marks) {
            EXPECT_EQ(m.pen, PenStyle::Solid);
            EXPECT_FALSE(m.filled);
        }
        EXPECT_EQ(scene.clears, 0);
        // Left for whatever is drawn next as the map leaves it.
        const auto& ops = picture.ops();
        const auto* fill = std::get_if<draw_op::Fill>(&ops[ops.size() - 2]);
        const auto* fore = std::get_if<draw_op::ForeColour>(&ops.back());
        ASSERT_TRUE(fill && fore);
        EXPECT_EQ(fill->style, FillStyle::Transparent);
        EXPECT_EQ(fore->colour, kGreen);
    }
}

TEST(SplitPreview, PenAndMarkersFromTheSheet) {
    struct Case {
        const char* lineStyle;
        const char* marker;
        PenStyle pen;
        std::size_t marks;
        bool filled;
    };
    // Each case pairs a line-style text and a marker text with the pen, marker count and fill they
    // should give; one marker text gives no markers at all, not even the ring.
    const Case cases[] = {
        {"鎖線", "小丸", PenStyle::Dash, 9, false},
        {"二点鎖線", "中丸", PenStyle::DashDotDot, 9, false},
        {"なし", "点", PenStyle::Solid, 9, true},  // the legs show though the map hides them
        {"点線", "なし", PenStyle::Dot, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lineStyle);
        const SurveySheet sheet = plot(c.lineStyle, c.marker);
        const MapLayout layout = layoutOf(sheet, MapView::Adjusted);
        RecordingSurface picture;
        drawSplitPreview(picture, sheet, layout, 2, 5);
        const testing::Scene scene = sceneOf(picture);
        ASSERT_EQ(scene.lines.size(), 9u);
        for (const auto& l : scene.lines) EXPECT_EQ(l.pen, c.pen);
        ASSERT_EQ(scene.marks.size(), c.marks);
        // All but the last mark are point markers; the last is the ring, which stays unfilled.
        for (std::size_t i = 0; i + 1 < scene.marks.size(); ++i)
            EXPECT_EQ(scene.marks[i].filled, c.filled);
        if (!scene.marks.empty()) {
            EXPECT_FALSE(scene.marks.back().filled);  // the ring
        }

        // The preview line runs straight from point s to point t, in red with the sheet's pen.
        const auto line = splitPreviewLine(sheet, layout, 2, 5);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->from, layout.points[2]);
        EXPECT_EQ(line->to, layout.points[5]);
        EXPECT_EQ(line->pen, c.pen);
        EXPECT_EQ(line->colour, kRed);
    }
}

TEST(SplitPreview, BlankMapShowsNothing) {
    const SurveySheet sheet = plot();
    RecordingSurface picture;
    // A blank layout records no ops and gives no preview line.
    drawSplitPreview(picture, sheet, blankMapLayout(), 2, 5);
    EXPECT_TRUE(picture.ops().empty());
    EXPECT_EQ(splitPreviewLine(sheet, blankMapLayout(), 2, 5), std::nullopt);
}

}  // namespace
}  // namespace kestrova
