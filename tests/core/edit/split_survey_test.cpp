/*
 * Tests for cutting a closed survey in two at a pair of points. Closed surveys are built from
 * lists of plan vertices. The tests check which points may be picked, the texts, the prompt and
 * the choice of a free sheet. They then check what splitSurvey writes into the target sheet: a
 * joining leg in row 1, rounded to the half degree, followed by the legs running from the second
 * point round to the first. A randomized run cross-checks those copied legs against the preview's
 * splitTakesLine and confirms the working sheet is never changed.
 */
#include "core/edit/split_survey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "core/render/split_preview.h"
#include "core/survey/numbers.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;
using testing::withDefaults;

// A plan position in metres, east and north of the origin, as polygon() walks them.
struct Vertex {
    double east;
    double north;
};

// A closed survey walking the vertices in order and back to the first, which is point
// 0 at the origin; every leg climbs by its own angle (its horizontal length stays the
// distance between the vertices), and the grid keeps its open line.
SurveySheet polygon(const std::vector<Vertex>& vertices, const std::vector<double>& climbs = {}) {
    // Each loop turn adds one leg to the builder, so the sheet gets as many legs as there are
    // vertices.
    SheetBuilder b;
    const std::size_t count = vertices.size();
    // The modulo sends the last vertex's leg back to vertex 0, which closes the figure.
    for (std::size_t i = 0; i < count; ++i) {
        const Vertex a = vertices[i];
        const Vertex z = vertices[(i + 1) % count];
        const double de = z.east - a.east;
        const double dn = z.north - a.north;
        // atan2 is given east first, so the angle is measured clockwise from north; for example de
        // 30, dn 5 gives about 80.5 degrees.
        double azimuth = std::atan2(de, dn) * 180.0 / std::acos(-1.0);
        // atan2 returns values from -180 to 180, so a due-west leg comes out as -90 and is moved
        // to 270.
        if (azimuth < 0.0) azimuth += 360.0;
        // Legs beyond the end of the climbs list are level.
        const double v = i < climbs.size() ? climbs[i] : 0.0;
        // The slope length is the horizontal length divided by cos(climb), so the plan projection
        // stays the vertex distance; 100 m at 30 degrees is stored as 115.47 m.
        b.leg(azimuth, v, std::hypot(de, dn) / std::cos(kPi * v / 180.0));
    }
    return withDefaults(b.sheet());
}

// Eight legs round an octagon-like plot: points 0 .. 7, closing leg 8, open line 9.
SurveySheet ninePointSheet() {
    // Each leg gets its own climb, so the copied rows' vertical angles and slope distances differ
    // from leg to leg.
    return polygon({{0, 0}, {30, 5}, {60, 0}, {75, 30}, {60, 60}, {30, 70}, {0, 60}, {-10, 30}},
                   {2.0, -3.5, 0.0, 4.5, 1.0, -2.0, 0.5, 0.0});
}

// Row i must run from point i to point i + 1 and carry the traverse mark. The last row m ends on
// label 0; with m = 7, row 7 goes from label 7 to 0.
void expectTraverseRow(const SurveyRow& r, int i, int m) {
    EXPECT_EQ(r.fromPoint, i);
    EXPECT_EQ(r.nextPoint, i + 1);
    EXPECT_EQ(r.startLabel, i);
    EXPECT_EQ(r.endLabel, i == m ? 0 : i + 1);
    EXPECT_EQ(r.radialMark, kTraverseMark);
}

// Doubling turns every half-degree multiple into a whole number with no fraction: 22.5 becomes 45
// with remainder 0, while 22.2 becomes 44.4 with remainder 0.4.
bool onHalfDegree(double a) { return std::fmod(a * 2.0, 1.0) == 0.0; }

TEST(SplitChoices, FourPointSurvey) {
    // 0-1-2-3 and the closing leg 4: only the opposite corner can be cut to.
    const std::pair<int, std::vector<int>> cases[] = {{0, {2}}, {1, {3}}, {2, {0}}, {3, {1}}};
    // With rowCount 5 the points are 0 to 3, and each has two neighbours on the ring, so only the
    // opposite corner is left.
    for (const auto& [s, expected] : cases) {
        SCOPED_TRACE(s);
        EXPECT_EQ(secondPointChoices(5, s), expected);
    }
    // Four rows or fewer hold at most three points, which are all neighbours of one another. Every
    // s, including the out-of-range -1 and n, gets no choice.
    for (int n = 1; n <= 4; ++n)
        for (int s = -1; s <= n; ++s)
            EXPECT_TRUE(secondPointChoices(n, s).empty()) << n << " " << s;
}

TEST(SplitChoices, EveryPointButTheFirstAndItsNeighbours) {
    // Nine rows give points 0 to 7, and s = 2 drops itself and its neighbours 1 and 3.
    EXPECT_EQ(secondPointChoices(9, 2), (std::vector<int>{0, 4, 5, 6, 7}));
    // Point 7 counts as a neighbour of 0 because the ring closes between them.
    EXPECT_EQ(secondPointChoices(9, 0), (std::vector<int>{2, 3, 4, 5, 6}));
    EXPECT_EQ(secondPointChoices(9, 7), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(secondPointChoices(9, 8).empty());  // the closing point is no choice
    for (int n = 5; n <= 14; ++n) {
        // The highest point is n - 2, because row n - 1 is the closing leg back onto point 0.
        const int last = n - 2;
        for (int s = 0; s <= last; ++s) {
            std::vector<int> expected;
            for (int t = 0; t <= last; ++t) {
                // abs(t - s) <= 1 also catches t == s; the second term is the wrap-around pair 0
                // and last.
                const bool neighbour =
                    std::abs(t - s) <= 1 || (std::min(s, t) == 0 && std::max(s, t) == last);
                if (!neighbour) expected.push_back(t);
            }
            EXPECT_EQ(secondPointChoices(n, s), expected) << "n " << n << " s " << s;
        }
    }
    // The first point may be any point from 0 to n - 2.
    EXPECT_EQ(firstPointChoices(5), (std::vector<int>{0, 1, 2, 3}));
}

TEST(SplitChoices, FirstPointFollowsTheGridCursor) {
    struct Case {
        int cursorLine, rowCount, point;
    };
    const Case cases[] = {{1, 9, 0}, {4, 9, 3}, {8, 9, 7}, {9, 9, 7}, {2, 2, 0}, {40, 9, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(presetFirstPoint(c.cursorLine, c.rowCount), c.point)
            << "line " << c.cursorLine << " of " << c.rowCount;
}

TEST(SplitChoices, Texts) {
    EXPECT_EQ(pointEntryText(0), "測点 0");
    EXPECT_EQ(pointEntryText(123), "測点 123");
    // The sheet index is zero-based and the text counts from one, so index 2 reads Sheet 3.
    EXPECT_EQ(splitDoneText(2), "Sheet 3 に分断した測量図を作成しました。");
    EXPECT_EQ(splitDoneText(9), "Sheet 10 に分断した測量図を作成しました。");
}

TEST(SplitCommand, FreeSheetAndQuestion) {
    Workspace ws;
    // In an empty workspace the first stored sheet is free.
    EXPECT_EQ(freeSheetForSplit(ws), 0);
    ws.stored[0] = SheetBuilder().leg(10, 0, 5).sheet();
    // A sheet with one line still counts as used once any value is set, so the first free sheet is
    // 2.
    ws.stored[1].rows[1].verticalAngle = 3.0;  // one line, but something measured
    EXPECT_EQ(freeSheetForSplit(ws), 2);
    // Filling every stored sheet but the last leaves index 9 as the only free one.
    for (int i = 0; i < kSheetCount - 1; ++i) ws.stored[static_cast<std::size_t>(i)] = ws.stored[0];
    EXPECT_EQ(freeSheetForSplit(ws), 9);
    ws.stored[9] = ws.stored[0];
    // With no sheet free the result is nullopt.
    EXPECT_EQ(freeSheetForSplit(ws), std::nullopt);

    // A start sheet has nothing to split; a single measured leg is enough.
    EXPECT_FALSE(canStartSplit(makeStartSheet()));
    EXPECT_TRUE(canStartSplit(SheetBuilder().leg(10, 0, 5).sheet()));

    SurveySheet sheet = ninePointSheet();
    // Setting 10 set to 0 means no prompt; the next case shows that 1 brings up the question.
    sheet.sys.setNumber(10, 0);
    EXPECT_EQ(splitPrompt(sheet), std::nullopt);
    sheet.sys.setNumber(10, 1);  // asked although the survey has no radial shot
    EXPECT_EQ(
        splitPrompt(sheet),
        (Prompt{PromptKind::Question,
                "分断図のすべての放射は解除されます。再度設定して下さい。\n\nよろしいですか？",
                "測量図の分断"}));
}

TEST(SplitSurvey, NinePointsTwoToFive) {
    SurveySheet working = ninePointSheet();
    // A radial shot among the legs taken comes over as a traverse leg.
    working.rows[7].fromPoint = 5;
    working.rows[7].radialMark = 5;
    working.rows[6].startLabel = 5;
    // The file name, a text setting and a georeference are set so the test can see which of them
    // the target takes over.
    working.fileName = "/plots/a.kes";
    working.sys.setText(31, "山田");
    working.georef = Georeference{};
    // splitSurvey must leave the working sheet exactly as it was.
    const SurveySheet before = working;

    // The target's own view settings and rows beyond the new ones must survive the split.
    SurveySheet target = withDefaults(makeStartSheet());
    target.fileName = "/old.kes";
    target.georef = Georeference{};
    target.view.viewMode = 2;
    target.view.gridRow = 4;
    target.rows[8].azimuth = 77.0;  // above the new rows: stays
    target.rows[20].slopeDistance = 3.0;

    // The cut runs from point 2 to point 5, and 1.3 becomes the target's zoom.
    ASSERT_TRUE(splitSurvey(working, 2, 5, 1.3, target));
    EXPECT_EQ(working, before);
    // Legs 6, 7, 8, 1 and 2 fill rows 2 to 6, the cut is row 1 and the open line is row 7: (2 - 5)
    // mod 8 = 5 legs, plus 2 rows.
    EXPECT_EQ(target.rowCount, 7);
    // Leg k runs from point k - 1 to k, so starting at point 5 gives legs 6, 7 and 8 (which ends
    // on 0), then 1 and 2.
    const int copied[] = {6, 7, 8, 1, 2};
    for (int i = 2; i <= 6; ++i) {
        SCOPED_TRACE(i);
        const SurveyRow& from = working.rows[static_cast<std::size_t>(copied[i - 2])];
        EXPECT_EQ(target.rows[i].azimuth, from.azimuth);
        EXPECT_EQ(target.rows[i].verticalAngle, from.verticalAngle);
        EXPECT_EQ(target.rows[i].slopeDistance, from.slopeDistance);
    }
    // Every row of the new sheet is a traverse row, including the converted shot, and row 7 closes
    // on 0.
    for (int i = 0; i <= 7; ++i) {
        SCOPED_TRACE(i);
        expectTraverseRow(target.rows[i], i, 7);
    }
    // The start row and the open line carry no measurement.
    for (int i : {0, 7}) {
        EXPECT_EQ(target.rows[i].azimuth, 0.0);
        EXPECT_EQ(target.rows[i].slopeDistance, 0.0);
    }
    EXPECT_EQ(target.rows[8].azimuth, 77.0);
    EXPECT_EQ(target.rows[20].slopeDistance, 3.0);
    // The target drops the file name and the georeference. It copies the working sheet's settings
    // and keeps its own view mode and grid row.
    EXPECT_EQ(target.fileName, "");
    EXPECT_FALSE(target.georef);  // its point numbers are not the cut sheet's
    EXPECT_EQ(target.sys, working.sys);
    EXPECT_EQ(target.view.zoom, 1.3);
    EXPECT_EQ(target.view.viewMode, 2);
    EXPECT_EQ(target.view.gridRow, 4);
}

TEST(SplitSurvey, SwapTakesTheOtherPart) {
    const SurveySheet working = ninePointSheet();
    SurveySheet target = makeStartSheet();
    ASSERT_TRUE(splitSurvey(working, 5, 2, 1.0, target));
    // From 5 round to 2 takes (5 - 2) mod 8 = 3 legs, namely 3, 4 and 5, so there are 5 rows.
    EXPECT_EQ(target.rowCount, 5);
    for (int i = 2; i <= 4; ++i) EXPECT_EQ(target.rows[i].azimuth, working.rows[i + 1].azimuth);
    for (int i = 2; i <= 4; ++i)
        EXPECT_EQ(target.rows[i].slopeDistance, working.rows[i + 1].slopeDistance);
}

TEST(SplitSurvey, RefusesNeighboursAndStrangers) {
    const SurveySheet working = ninePointSheet();
    SurveySheet target = makeStartSheet();
    const SurveySheet untouched = target;
    // The pairs are neighbours, neighbours across the wrap, the same point, the closing point 8,
    // and points outside 0 .. 7.
    for (auto [s, t] : {std::pair{2, 3}, {2, 1}, {0, 7}, {7, 0}, {2, 2}, {2, 8}, {-1, 4}, {9, 4}}) {
        EXPECT_FALSE(splitSurvey(working, s, t, 1.0, target)) << s << "->" << t;
        // A refused split must not write anything to the target.
        EXPECT_EQ(target, untouched);
    }
}

TEST(SplitSurvey, JoiningLegReadOffTheAdjustedMap) {
    // A square walked north, east (climbing 30 degrees), south and west; the cut runs
    // from the origin to the far corner, 141.42 m at 45 degrees and 57.735 m higher.
    const SurveySheet working =
        polygon({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, {0.0, 30.0, 0.0, 0.0});
    SurveySheet target = makeStartSheet();
    ASSERT_TRUE(splitSurvey(working, 0, 2, 1.0, target));
    const SurveyRow& leg = target.rows[1];
    EXPECT_EQ(leg.azimuth, 45.0);
    EXPECT_EQ(leg.verticalAngle, 22.0);  // atan(57.735 / 141.42) = 22.2
    // The slope length is derived from the rounded 22 degrees, not from 22.2.
    EXPECT_NEAR(leg.slopeDistance, 141.42 / std::cos(kPi * 22.0 / 180.0), 1e-9);
    EXPECT_EQ(target.rowCount, 4);  // the cut, legs 3 and 4, the open line
}

TEST(SplitSurvey, JoiningAzimuthOnTheHalfDegree) {
    struct Case {
        const char* name;
        // An offset of 0.349 m west at 100 m out puts point 2 at 0.2 degrees west of north, that
        // is 359.8.
        double northWest;  // how far west of north point 2 lies, 100 m out
        double azimuth;
    };
    // Rounding goes to the nearest half degree, with halfway up: 359.7 goes to 359.5, 359.25 goes
    // to 359.5, and 359.8 goes to 360, which is stored as 0.
    const Case cases[] = {
        {"359.80 turns into north, stored as 0", 0.349, 0.0},
        {"359.70 stays below", 0.524, 359.5},
        {"359.25 goes up to the half", 1.309, 359.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No climbs are given, so every leg is level and the cut's vertical angle must be 0.
        const SurveySheet working = polygon({{0, 0}, {10, 0}, {-c.northWest, 100}, {-20, 50}});
        SurveySheet target = makeStartSheet();
        ASSERT_TRUE(splitSurvey(working, 0, 2, 1.0, target));
        EXPECT_EQ(target.rows[1].azimuth, c.azimuth);
        EXPECT_EQ(target.rows[1].verticalAngle, 0.0);
    }
}

TEST(SplitSurvey, PointsUnderACentimetreApart) {
    // Point 2 comes back next to the origin, 5 m higher: no distance to climb along.
    const SurveySheet working = polygon({{0, 0}, {10, 0}, {0.003, 0.002}, {0, 10}}, {20.0, 0.0});
    // Both directions of the cut must give the same degenerate leg.
    for (auto [s, t] : {std::pair{0, 2}, {2, 0}}) {
        SCOPED_TRACE(s);
        SurveySheet target = makeStartSheet();
        ASSERT_TRUE(splitSurvey(working, s, t, 1.0, target));
        const SurveyRow& leg = target.rows[1];
        // A cut shorter than a centimetre becomes level with length 0, but its azimuth must still
        // be a finite angle in range.
        EXPECT_EQ(leg.verticalAngle, 0.0);
        EXPECT_EQ(leg.slopeDistance, 0.0);
        EXPECT_TRUE(std::isfinite(leg.azimuth));
        EXPECT_GE(leg.azimuth, 0.0);
        EXPECT_LT(leg.azimuth, 360.0);
    }
}

TEST(SplitSurvey, ClosureViewTakesTheZoomFromBefore) {
    Workspace ws;
    ws.working = ninePointSheet();
    ws.working.view.zoom = 1.5;
    ws.closureZoom = 0.8;
    // The closure view uses the zoom stored before it was opened; otherwise the working sheet's
    // own zoom is used.
    EXPECT_EQ(splitZoom(ws, true), 0.8);
    EXPECT_EQ(splitZoom(ws, false), 1.5);
    // This splits into stored sheet 4 and should give the seven rows of the 2 to 5 cut.
    ASSERT_TRUE(splitIntoFreeSheet(ws, 4, 2, 5, true));
    EXPECT_EQ(ws.stored[4].view.zoom, 0.8);
    EXPECT_EQ(ws.stored[4].rowCount, 7);
    ASSERT_TRUE(splitIntoFreeSheet(ws, 6, 2, 5, false));
    EXPECT_EQ(ws.stored[6].view.zoom, 1.5);
    // Index 10 lies past the last stored sheet, so the split is refused.
    EXPECT_FALSE(splitIntoFreeSheet(ws, 10, 2, 5, false));
}

// Random closed plots of every size, now and then with radial shots, steep legs and
// points on top of each other, cut between random points.
TEST(SplitSurvey, RandomSurveys) {
    // A fixed seed makes any failing round repeat.
    std::mt19937 rng(20261212);
    auto uniform = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    auto pick = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
    for (int round = 0; round < 400; ++round) {
        // The first 40 rounds use one to six vertices so that surveys too small to cut are
        // reached.
        const int vertices = round < 40 ? pick(1, 6) : pick(3, kPointLimit - 1);
        std::vector<Vertex> shape;
        std::vector<double> climbs;
        for (int i = 0; i < vertices; ++i) {
            const double angle = 2.0 * std::acos(-1.0) * i / vertices;
            // One vertex in ten sits on the origin, which puts points on top of each other.
            const double radius = pick(0, 9) == 0 ? 0.0 : uniform(5.0, 300.0);
            // Vertex 0 stays at the origin. The others lie on a circle, and half of them are
            // shifted 1 mm west.
            shape.push_back(i == 0 ? Vertex{0, 0}
                                   : Vertex{radius * std::sin(angle) - (pick(0, 1) ? 0.0 : 1e-3),
                                            radius * std::cos(angle)});
            // One leg in five climbs steeply, up to 89 degrees either way.
            climbs.push_back(pick(0, 4) == 0 ? uniform(-89.0, 89.0) : uniform(-30.0, 30.0));
        }
        SurveySheet working = polygon(shape, climbs);
        const int n = working.rowCount;
        // From row 3 on, about one row in thirteen becomes a radial shot from the point two back.
        for (int k = 3; k < n; ++k) {
            if (pick(0, 12) != 0) continue;
            working.rows[k].fromPoint = k - 2;
            working.rows[k].radialMark = k - 2;
        }
        const SurveySheet before = working;
        // max keeps the range valid when n is below 2.
        const int s = pick(0, std::max(0, n - 2));
        const std::vector<int> choices = secondPointChoices(n, s);
        SurveySheet target = makeStartSheet();
        // Only sheets of four rows or fewer leave no second point, and then any cut is refused.
        if (choices.empty()) {
            EXPECT_LE(n, 4);
            EXPECT_FALSE(splitSurvey(working, s, 0, 1.0, target));
            continue;
        }
        const int t = choices[static_cast<std::size_t>(pick(0, int(choices.size()) - 1))];
        SCOPED_TRACE(::testing::Message()
                     << "round " << round << " n " << n << " " << s << "->" << t);
        ASSERT_TRUE(splitSurvey(working, s, t, 1.0, target));
        EXPECT_EQ(working, before);

        // The cycle of legs 1 .. n - 1 walked from t on round to s.
        const int cycle = n - 1;
        // The double modulo keeps the count non-negative when s < t: n 9, s 2, t 5 gives (-3 % 8 +
        // 8) % 8 = 5.
        const int taken = ((s - t) % cycle + cycle) % cycle;
        const int m = target.rowCount;
        // The cut row, the legs taken and the open line after them.
        ASSERT_EQ(m, taken + 2);
        EXPECT_GE(m, 1);
        EXPECT_LE(m, kPointLimit);
        for (int i = 0; i <= m; ++i) {
            const SurveyRow& r = target.rows[static_cast<std::size_t>(i)];
            ASSERT_TRUE(std::isfinite(r.azimuth) && std::isfinite(r.verticalAngle) &&
                        std::isfinite(r.slopeDistance))
                << "row " << i;
            expectTraverseRow(r, i, m);
        }
        for (int i = 2; i < m; ++i) {
            // Row i holds leg (t + i - 2) mod cycle + 1. With t 5 and cycle 8, row 2 holds leg 6
            // and row 4 holds leg 8.
            const int leg = (t + i - 2) % cycle + 1;
            const SurveyRow& from = working.rows[static_cast<std::size_t>(leg)];
            const SurveyRow& r = target.rows[static_cast<std::size_t>(i)];
            ASSERT_EQ(r.azimuth, from.azimuth) << "row " << i << " leg " << leg;
            ASSERT_EQ(r.verticalAngle, from.verticalAngle);
            ASSERT_EQ(r.slopeDistance, from.slopeDistance);
            // What goes over is what the preview shows in red.
            EXPECT_TRUE(splitTakesLine(s, t, leg - 1)) << "leg " << leg;
        }
        // The cut must come out rounded to half degrees, with the vertical angle kept within 89.5.
        // Its length must be finite and sensible, even for steep legs and points on top of each
        // other.
        const SurveyRow& cut = target.rows[1];
        EXPECT_TRUE(onHalfDegree(cut.azimuth) && cut.azimuth >= 0.0 && cut.azimuth < 360.0)
            << cut.azimuth;
        EXPECT_TRUE(onHalfDegree(cut.verticalAngle) && std::fabs(cut.verticalAngle) <= 89.5)
            << cut.verticalAngle;
        EXPECT_GE(cut.slopeDistance, 0.0);
        EXPECT_LT(cut.slopeDistance, 1e5);
    }
}

}  // namespace
}  // namespace kestrova
