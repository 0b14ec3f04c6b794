/*
 * Tests for drawProfileChart, which draws a survey's height profile: two axes, a grey line at
 * point 0's height with its label, the legs in the profile colour, dotted grid lines with point
 * numbers, and four-ring markers on top. drawnOps replays the recorded ops into Drawn records
 * carrying the colour, pen and fill in effect, and fails the test when a shape is drawn before the
 * chart itself sets that state. Statistics come either from twoLegProfile, built by hand, or from
 * levelStatistics, computed from a sheet. Expected positions match a 6825 by 2805 chart: left axis
 * at 450, top at 100, bottom axis 300 above the bottom edge, right end 250 in from the right.
 */
#include "core/render/profile_chart.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/render/recording_surface.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/traverse.h"

namespace kestrova {
namespace {

// A drawing operation with the state it was drawn in.
struct Drawn {
    // kind decides which coordinate fields are meaningful, as the comment on the next line
    // explains.
    enum Kind { Line, Circle, Text } kind = Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // circle: centre and radius in x2; text: position
    std::string text;
    Colour colour = 0;
    PenStyle pen = PenStyle::Solid;
    int penWidth = 0;
    FillStyle fill = FillStyle::Transparent;
    Colour fillColour = 0;
};

// Only the geometry is set here; stated adds the colour and pen later.
Drawn at(Drawn::Kind kind, double x1, double y1, double x2 = 0, double y2 = 0) {
    Drawn d;
    d.kind = kind;
    d.x1 = x1;
    d.y1 = y1;
    d.x2 = x2;
    d.y2 = y2;
    return d;
}

// Replays the chart's own operations from an unknown state: anything drawn before
// the chart set the state it needs is a failure, since a real surface would draw it
// with whatever an earlier picture left behind.
std::vector<Drawn> drawnOps(const RecordingSurface& surface) {
    // Each piece of state starts unset instead of at a default, so a shape drawn before the chart
    // sets it is caught instead of silently passing.
    std::optional<Colour> colour;
    std::optional<draw_op::Pen> pen;
    std::optional<draw_op::Fill> fill;
    std::optional<draw_op::MoveTo> position;
    bool font = false;
    std::vector<Drawn> out;
    // On failure d is returned with default state so the replay goes on and reports every such
    // shape.
    auto stated = [&](Drawn d) {
        if (!colour || !pen) {
            ADD_FAILURE() << "drawn before colour and pen were set";
            return d;
        }
        d.colour = *colour;
        d.pen = pen->style;
        d.penWidth = pen->width;
        return d;
    };
    for (const DrawOp& op : surface.ops()) {
        if (auto* c = std::get_if<draw_op::ForeColour>(&op)) colour = c->colour;
        if (auto* p = std::get_if<draw_op::Pen>(&op)) pen = *p;
        if (auto* f = std::get_if<draw_op::Fill>(&op)) fill = *f;
        if (auto* m = std::get_if<draw_op::MoveTo>(&op)) position = *m;
        if (std::holds_alternative<draw_op::Font>(op)) font = true;
        if (auto* l = std::get_if<draw_op::Line>(&op)) {
            out.push_back(stated(at(Drawn::Line, l->x1, l->y1, l->x2, l->y2)));
        } else if (auto* c = std::get_if<draw_op::Circle>(&op)) {
            Drawn d = stated(at(Drawn::Circle, c->x, c->y, c->radius));
            // Circles also need a fill, since the marker rings are drawn filled.
            if (!fill) ADD_FAILURE() << "circle drawn before the fill was set";
            d.fill = fill ? fill->style : FillStyle::Transparent;
            d.fillColour = fill ? fill->colour : 0;
            out.push_back(d);
        } else if (auto* t = std::get_if<draw_op::Text>(&op)) {
            // A text's position is the last MoveTo seen, and a font must have been set before it.
            if (!position || !font) ADD_FAILURE() << "text before position and font: " << t->text;
            Drawn d =
                stated(at(Drawn::Text, position ? position->x : 0, position ? position->y : 0));
            d.text = t->text;
            out.push_back(d);
        } else if (std::holds_alternative<draw_op::Box>(op) ||
                   std::holds_alternative<draw_op::Clear>(op) ||
                   std::holds_alternative<draw_op::Picture>(op)) {
            ADD_FAILURE() << "unexpected " << describe(op);
        }
    }
    return out;
}

// Keeps the original drawing order.
std::vector<Drawn> ofKind(const std::vector<Drawn>& ops, Drawn::Kind kind) {
    std::vector<Drawn> out;
    for (const Drawn& d : ops)
        if (d.kind == kind) out.push_back(d);
    return out;
}

constexpr Colour kBlack = 0;
// kGrey is used for the height line and grid lines, kProfile for the legs.
constexpr Colour kGrey = rgb(200, 200, 200);
constexpr Colour kProfile = rgb(98, 83, 52);

// Every checked line must also have pen width 1.
void expectLine(const Drawn& d, double x1, double y1, double x2, double y2, Colour colour,
                PenStyle pen) {
    EXPECT_EQ(d.kind, Drawn::Line);
    EXPECT_DOUBLE_EQ(d.x1, x1);
    EXPECT_DOUBLE_EQ(d.y1, y1);
    EXPECT_DOUBLE_EQ(d.x2, x2);
    EXPECT_DOUBLE_EQ(d.y2, y2);
    EXPECT_EQ(d.colour, colour);
    EXPECT_EQ(d.pen, pen);
    EXPECT_EQ(d.penWidth, 1);
}

// Heights 0, +2, -1 over two legs of 100 m, built by hand so positions are exact.
SurveyStatistics twoLegProfile() {
    // profile holds (horizontal distance, height) pairs for points 0, 1 and 2.
    SurveyStatistics s;
    s.pointCount = 2;
    s.totalHorizontalDistance = 200;
    s.highestPosition = 2;
    s.lowestPosition = -1;
    s.profile = {{0, 0}, {100, 2}, {200, -1}};
    return s;
}

// Legs alternate between azimuths 0 and 90 with only a slope distance, so each adds length to the
// horizontal distance; rowCount is the start row plus one per leg, and a failed traverse falls
// back to an empty result.
SurveyStatistics levelStatistics(int legs, double length) {
    SurveySheet sheet = makeStartSheet();
    for (int k = 1; k <= legs; ++k) {
        sheet.rows[k].azimuth = (k % 2) ? 0 : 90;
        sheet.rows[k].slopeDistance = length;
    }
    sheet.rowCount = legs + 1;
    return computeStatistics(sheet, computeTraverse(sheet).value_or(TraverseResult{}));
}

// A blank sheet has no horizontal distance, so only the axes come out, and the two sizes show they
// follow the size passed in.
TEST(ProfileChart, AxesOnlyWithoutHorizontalDistance) {
    struct Case {
        double width, height;
    };
    for (Case c : {Case{6825, 2805}, Case{5000, 2000}}) {
        SCOPED_TRACE(c.width);
        RecordingSurface surface;
        SurveySheet blank = makeStartSheet();
        drawProfileChart(surface, computeStatistics(blank, TraverseResult{}), c.width, c.height);
        auto drawn = drawnOps(surface);
        ASSERT_EQ(drawn.size(), 2u);
        expectLine(drawn[0], 450, 100, 450, c.height - 300, kBlack, PenStyle::Solid);
        expectLine(drawn[1], 450, c.height - 300, c.width - 250, c.height - 300, kBlack,
                   PenStyle::Solid);
    }
}

TEST(ProfileChart, PlacesPointsBetweenHeadroomMargins) {
    RecordingSurface surface;
    drawProfileChart(surface, twoLegProfile());
    auto drawn = drawnOps(surface);

    // Order: axes, the line of point 0's height with its "0", then the profile.
    ASSERT_GE(drawn.size(), 4u);
    expectLine(drawn[0], 450, 100, 450, 2505, kBlack, PenStyle::Solid);
    expectLine(drawn[1], 450, 2505, 6575, 2505, kBlack, PenStyle::Solid);

    // sx = 6125 / 200; sy = 2405 / (2 + 10 + 11): the lowest point (-1) 10 m above the
    // axis, the highest (+2) 10 m below the top margin.
    const double sy = 2405.0 / 23.0;
    // sx = 6125 / 200 = 30.625, so point 1 at 100 m lies at 450 + 3062.5 = 3512.5.
    const double xs[] = {450, 3512.5, 6575};
    // Height h lies (h + 1 + 10) * sy above the axis: point 0 at 11 * sy, about 1150.2, so y is
    // about 1354.8.
    const double ys[] = {2505 - 11 * sy, 2505 - 13 * sy, 2505 - 10 * sy};
    EXPECT_NEAR(ys[1], 100 + 10 * sy, 1e-9);

    expectLine(drawn[2], 450, ys[0], 6575, ys[0], kGrey, PenStyle::Solid);
    EXPECT_EQ(drawn[3].kind, Drawn::Text);
    EXPECT_EQ(drawn[3].text, "0");
    // The "0" label starts 160 left of the axis and 70 above its line.
    EXPECT_DOUBLE_EQ(drawn[3].x1, 290);
    EXPECT_DOUBLE_EQ(drawn[3].y1, ys[0] - 70);

    std::vector<Drawn> profile;
    for (const Drawn& d : drawn)
        if (d.kind == Drawn::Line && d.colour == kProfile) profile.push_back(d);
    ASSERT_EQ(profile.size(), 2u);
    for (int k = 1; k <= 2; ++k) {
        SCOPED_TRACE(k);
        expectLine(profile[k - 1], xs[k - 1], ys[k - 1], xs[k], ys[k], kProfile, PenStyle::Solid);
    }
}

TEST(ProfileChart, LevelSurveyLiesTenMetresAboveTheAxis) {
    SurveyStatistics s = levelStatistics(2, 100);
    RecordingSurface surface;
    drawProfileChart(surface, s);
    auto lines = ofKind(drawnOps(surface), Drawn::Line);
    // sy = 2405 / 20, so 10 m is 1202.5 twips.
    const double y = 2505 - 1202.5;
    // lines[2] is the height line after the two axes; here the legs lie exactly on it.
    expectLine(lines[2], 450, y, 6575, y, kGrey, PenStyle::Solid);
    std::vector<Drawn> profile;
    for (const Drawn& d : lines)
        if (d.colour == kProfile) profile.push_back(d);
    ASSERT_EQ(profile.size(), 2u);
    expectLine(profile[0], 450, y, 3512.5, y, kProfile, PenStyle::Solid);
    expectLine(profile[1], 3512.5, y, 6575, y, kProfile, PenStyle::Solid);
}

TEST(ProfileChart, GridLinesEveryFifthPointAndNumbersEveryTenth) {
    // Points 0 .. 15 ten metres apart: the last point (15) starts no leg and gets
    // neither a grid line nor a number.
    SurveyStatistics s = levelStatistics(15, 10);
    RecordingSurface surface;
    drawProfileChart(surface, s);
    auto drawn = drawnOps(surface);
    // 150 m over 6125 twips is about 40.83 per metre, so point 5 lies at 450 + 50 * 40.83, about
    // 2491.7.
    auto x = [](int k) { return 450 + k * 10 * (6125.0 / 150.0); };

    std::vector<Drawn> grid;
    for (const Drawn& d : drawn)
        if (d.kind == Drawn::Line && d.pen == PenStyle::Dot) grid.push_back(d);
    const int gridPoints[] = {0, 5, 10};
    ASSERT_EQ(grid.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(gridPoints[i]);
        expectLine(grid[i], x(gridPoints[i]), 100, x(gridPoints[i]), 2505, kGrey, PenStyle::Dot);
    }

    auto texts = ofKind(drawn, Drawn::Text);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "0");  // point 0's height
    const struct {
        int point;
        const char* text;
    } numbers[] = {{0, " 0"}, {10, " 10"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(numbers[i].text);
        const Drawn& t = texts[i + 1];
        EXPECT_EQ(t.text, numbers[i].text);
        // Each number starts 120 left of its point and 250 above the bottom edge, with a leading
        // space in its text.
        EXPECT_DOUBLE_EQ(t.x1, x(numbers[i].point) - 120);
        EXPECT_DOUBLE_EQ(t.y1, 2805 - 250);
        EXPECT_EQ(t.colour, kBlack);
    }

    // Each grid line and number follows the leg that starts at its point.
    std::vector<std::string> sequence;
    for (const Drawn& d : drawn) {
        // Markers come after all lines and text, so the first circle ends the sequence.
        if (d.kind == Drawn::Circle) break;
        if (d.kind == Drawn::Text)
            sequence.push_back("text" + d.text);
        else if (d.pen == PenStyle::Dot)
            sequence.push_back("grid");
        else if (d.colour == kProfile)
            sequence.push_back("leg");
    }
    // Point 0's height label comes first, then leg 0, then the grid line and number at point 1's
    // start... that is, at the start of leg 1, before leg 1 itself.
    ASSERT_GE(sequence.size(), 5u);
    EXPECT_EQ(sequence[0], "text0");
    EXPECT_EQ(sequence[1], "leg");
    EXPECT_EQ(sequence[2], "grid");
    EXPECT_EQ(sequence[3], "text 0");
    EXPECT_EQ(sequence[4], "leg");
}

// Each point gets four filled rings, largest first (30, 22, 14, 6), each with its own outline
// colour and all filled with the colour passed in: 3 points times 4 rings gives 12 circles.
TEST(ProfileChart, FourRingMarkerOnEveryPointOverTheLines) {
    RecordingSurface surface;
    const Colour fill = rgb(12, 34, 56);
    drawProfileChart(surface, twoLegProfile(), 6825, 2805, fill);
    auto drawn = drawnOps(surface);

    std::size_t firstCircle = drawn.size();
    for (std::size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i].kind == Drawn::Circle) {
            firstCircle = i;
            break;
        }
    // Every op after the first circle must be a circle, so the markers lie over all lines and
    // text.
    for (std::size_t i = firstCircle; i < drawn.size(); ++i)
        EXPECT_EQ(drawn[i].kind, Drawn::Circle) << "drawn over the markers: " << i;

    auto circles = ofKind(drawn, Drawn::Circle);
    ASSERT_EQ(circles.size(), 12u);
    const double sy = 2405.0 / 23.0;
    const double xs[] = {450, 3512.5, 6575};
    const double ys[] = {2505 - 11 * sy, 2505 - 13 * sy, 2505 - 10 * sy};
    const struct {
        double radius;
        Colour outline;
    } rings[] = {{30, rgb(0, 67, 207)},
                 {22, rgb(0, 84, 227)},
                 {14, rgb(2, 106, 254)},
                 {6, rgb(63, 151, 255)}};
    for (int k = 0; k < 3; ++k) {
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(testing::Message() << "point " << k << " ring " << r);
            const Drawn& c = circles[k * 4 + r];
            EXPECT_DOUBLE_EQ(c.x1, xs[k]);
            EXPECT_DOUBLE_EQ(c.y1, ys[k]);
            EXPECT_DOUBLE_EQ(c.x2, rings[r].radius);
            EXPECT_EQ(c.colour, rings[r].outline);
            EXPECT_EQ(c.pen, PenStyle::Solid);
            EXPECT_EQ(c.fill, FillStyle::Solid);
            EXPECT_EQ(c.fillColour, fill);
        }
    }
}

}  // namespace
}  // namespace kestrova
