/*
 * Tests findBlunders, which takes a sheet and the traverse result computed from it and, when the
 * plot misses the precision limit, lists hints that each change one field of one leg. Each test
 * builds a plot with SheetBuilder, runs the traverse through searchOf or computeTraverse, then
 * checks the search's needed flag, the order and values of its hints, and the text blunderHintText
 * makes of one. The last test plants one slip on many random plots and measures how often the
 * slipped leg and field come first, or among the first three hints.
 */
#include "core/survey/blunders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/survey/numbers.h"
#include "core/survey/traverse.h"
#include "support/sheet_builder.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;

// Computes the traverse first, since findBlunders works from a result. A failed traverse is marked
// as a test failure, and an empty TraverseResult is searched instead so the caller still gets a
// BlunderSearch back.
BlunderSearch searchOf(const SurveySheet& sheet, std::int64_t limit = kPrecisionThreshold) {
    auto result = computeTraverse(sheet);
    EXPECT_TRUE(result);
    return findBlunders(sheet, result.value_or(TraverseResult{}), limit);
}

// A square of 40 m legs with one slip; the first hint undoes it exactly.
TEST(Blunders, EachTypicalSlipOnASmallPlotIsTheFirstHint) {
    // Each case pairs a plot holding one slip with the field, slip kind, typed value and corrected
    // value that the top hint must name.
    struct Case {
        const char* name;
        SheetBuilder plot;
        BlunderField field;
        BlunderSlip slip;
        double typed;
        double corrected;
    };
    // In the last case leg 2 is 62.23 m at 5°. Read at 50°, its horizontal length is 62.23 × cos
    // 50° ≈ 40.0 m, the same as the other legs, so the top hint is to replace 5 with 50.
    const Case cases[] = {
        {"digits swapped",
         SheetBuilder().leg(0, 0, 32.4).leg(90, 0, 23.4).leg(180, 0, 32.4).leg(270, 0, 32.4),
         BlunderField::SlopeDistance, BlunderSlip::DigitSwap, 23.4, 32.4},
        {"a tape length",
         SheetBuilder().leg(0, 0, 40).leg(90, 0, 50).leg(180, 0, 40).leg(270, 0, 40),
         BlunderField::SlopeDistance, BlunderSlip::Tape10, 50, 40},
        {"back-bearing", SheetBuilder().leg(0, 0, 40).leg(90, 0, 40).leg(0, 0, 40).leg(270, 0, 40),
         BlunderField::Azimuth, BlunderSlip::BackBearing, 0, 180},
        {"bearing by ten",
         SheetBuilder().leg(10, 0, 40).leg(90, 0, 40).leg(180, 0, 40).leg(270, 0, 40),
         BlunderField::Azimuth, BlunderSlip::Bearing10, 10, 0},
        {"5 for 50", SheetBuilder().leg(0, 0, 40).leg(90, 5, 62.23).leg(180, 0, 40).leg(270, 0, 40),
         BlunderField::VerticalAngle, BlunderSlip::VerticalDigit, 5, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BlunderSearch search = searchOf(c.plot.sheet());
        ASSERT_TRUE(search.needed);
        ASSERT_FALSE(search.hints.empty());
        const BlunderHint& best = search.hints.front();
        EXPECT_EQ(best.field, c.field);
        EXPECT_EQ(best.slip, c.slip);
        EXPECT_EQ(best.typed, c.typed);
        EXPECT_EQ(best.corrected, c.corrected);
        // Each named slip kind counts as typical, and undoing it must bring the plot up to the
        // threshold the search used.
        EXPECT_TRUE(best.typicalSlip());
        EXPECT_GE(best.precisionAfter, kPrecisionThreshold);
    }
}

TEST(Blunders, TheHintSaysLegValuesAndThePrecisionTheProgramWouldShow) {
    SheetBuilder plot;
    // Leg 4 is 32.41 m rather than 32.4 m, so the corrected plot does not close exactly and the
    // hint text shows a precision figure.
    plot.leg(0, 0, 32.4).leg(90, 0, 23.4).leg(180, 0, 32.4).leg(270, 0, 32.41);
    const SurveySheet& sheet = plot.sheet();
    const BlunderSearch search = searchOf(sheet);
    ASSERT_FALSE(search.hints.empty());
    const BlunderHint& best = search.hints.front();
    // The leg number is also the row index: rows[2] holds the second leg, which is the row the
    // hand-made fix below rewrites.
    EXPECT_EQ(best.leg, 2);
    SurveySheet fixed = sheet;
    fixed.rows[2].slopeDistance = best.corrected;
    // precisionAfter must equal the precision computeTraverse gives for the sheet with only that
    // one value changed.
    EXPECT_EQ(best.precisionAfter, computeTraverse(fixed)->precision);
    EXPECT_EQ(blunderHintText(best), "測線 2 の斜距離 23.40 m を 32.40 m にすると " +
                                         precisionText(best.precisionAfter) +
                                         " で閉合します（数字の入れ違い）");
    // The ASCII keys for the field and the slip come from separate functions from the Japanese
    // hint text.
    EXPECT_STREQ(blunderFieldKey(best.field), "slopeDistance");
    EXPECT_STREQ(blunderSlipKey(best.slip), "digitSwap");
}

TEST(Blunders, AZeroSwappedToTheFrontIsNoSlipAndAnExactClosureSaysSo) {
    // 100 typed for 10 on leg 2 of a 10 m square: "010.00" is nobody's writing, so only
    // the free corrections of the two east-west legs are left, both closing exactly.
    SheetBuilder plot;
    plot.leg(0, 0, 10).leg(90, 0, 100).leg(180, 0, 10).leg(270, 0, 10);
    const BlunderSearch search = searchOf(plot.sheet());
    ASSERT_EQ(search.hints.size(), 2u);
    for (const BlunderHint& hint : search.hints) {
        EXPECT_FALSE(hint.typicalSlip()) << blunderHintText(hint);
        // The comparison is with exactly 0.0, so each free correction must give back the 10 m
        // length exactly.
        EXPECT_EQ(hint.closingErrorAfter, 0.0);
    }
    // Without a typical slip the corrected value is prefixed 約, and a zero closing error replaces
    // the precision figure with 誤差なく.
    EXPECT_EQ(blunderHintText(search.hints[0]),
              "測線 2 の斜距離 100.00 m を 約 10.00 m にすると 誤差なく閉合します");
}

// A closing plot leaves needed false, the hint list empty and notOnOneLeg false. Two wrong legs
// (53 m and 47 m where 40 m belongs) make notOnOneLeg true.
TEST(Blunders, NoHintForAPlotThatClosesAndNoneOnOneLegForTwoMistakes) {
    SheetBuilder closes;
    // A 5 cm miss in about 160 m of legs passes the default limit.
    closes.leg(0, 0, 40).leg(90, 0, 40).leg(180, 0, 40).leg(270, 0, 39.95);
    const BlunderSearch fine = searchOf(closes.sheet());
    EXPECT_FALSE(fine.needed);
    EXPECT_TRUE(fine.hints.empty());
    EXPECT_FALSE(fine.notOnOneLeg());

    SheetBuilder twice;
    twice.leg(0, 0, 40).leg(90, 0, 53).leg(180, 0, 47).leg(270, 0, 40);
    EXPECT_TRUE(searchOf(twice.sheet()).notOnOneLeg());
}

TEST(Blunders, TheLimitDecidesWhatIsAMisclosure) {
    // 1/399: good enough for 1/300, not for 1/500.
    SheetBuilder plot;
    // The legs total 399 m against a 1 m miss, giving 399. That is at least 300 but below 500.
    plot.leg(0, 0, 100).leg(90, 0, 100).leg(180, 0, 100).leg(270, 0, 99);
    EXPECT_FALSE(searchOf(plot.sheet(), 300).needed);
    const BlunderSearch strict = searchOf(plot.sheet(), 500);
    EXPECT_TRUE(strict.needed);
    ASSERT_FALSE(strict.hints.empty());
    // One metre is no tape length: a clinometer misread by 10° on an east-west leg and the
    // free corrections of the two legs along the misclosure, which close it exactly.
    EXPECT_EQ(blunderSlipKey(strict.hints.front().slip), std::string("vertical10"));
    // Only legs 2 (east, 100 m) and 4 (west, 99 m) lie along the 1 m eastward miss. Setting leg 2
    // to 99 or leg 4 to 100 closes the plot.
    int free = 0;
    for (const BlunderHint& hint : strict.hints) {
        if (hint.slip != BlunderSlip::FreeDistance) continue;
        ++free;
        EXPECT_TRUE(hint.leg == 2 || hint.leg == 4);
        EXPECT_EQ(hint.closingErrorAfter, 0.0);
        EXPECT_EQ(hint.corrected, hint.leg == 2 ? 99 : 100);
    }
    EXPECT_EQ(free, 2);
}

// A radial shot does not lie on the path to the closing point, so no hint may name it.
TEST(Blunders, ShotsOffTheWayToTheClosingPointAreNotBlamed) {
    // Two shots from station 1: the first is a radial shot, the second leads on.
    SheetBuilder plot;
    // Row 2 is a 10 m radial shot at 45°. Row 3 runs east 50 m from station 1 against 40 m on the
    // other legs, so the top hint sets row 3 back to 40.
    plot.leg(0, 0, 40).radial(1, 45, 0, 10).radial(1, 90, 0, 50).leg(180, 0, 40).leg(270, 0, 40);
    const BlunderSearch search = searchOf(plot.sheet());
    ASSERT_FALSE(search.hints.empty());
    for (const BlunderHint& hint : search.hints) EXPECT_NE(hint.leg, 2) << blunderHintText(hint);
    EXPECT_EQ(search.hints.front().leg, 3);
    EXPECT_EQ(search.hints.front().corrected, 40);
}

// Closed plots of random shape, read as a careful compass survey reads them (bearings to
// the half degree, vertical angles to the half degree, distances to the centimetre), with
// one typical slip on one leg.
struct Plot {
    // The readings exactly as written into the sheet, one entry per leg in order; the size of
    // slope gives the leg count.
    SurveySheet sheet;
    std::vector<double> azimuth, vertical, slope;
};

// Places 4 to 60 corners at evenly spread angles, each jittered by up to 0.3 of a step, at radii
// of 30 to 110 m, then repeats the first corner to close the ring. Bearings and vertical angles
// are rounded to half degrees, and each slope distance is the horizontal length divided by cos v,
// rounded to centimetres. The rounded sheet therefore closes only approximately.
Plot randomPlot(std::mt19937& random) {
    std::uniform_int_distribution<int> legCount(4, 60);
    const int n = legCount(random);
    std::uniform_real_distribution<double> radius(30.0, 110.0);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::uniform_real_distribution<double> slope(-25.0, 25.0);
    std::vector<std::pair<double, double>> corners;  // east, north
    for (int i = 0; i < n; ++i) {
        // sin gives east and cos gives north, so theta runs clockwise from north, like a bearing.
        const double theta = 2.0 * M_PI * (i + 0.5 + jitter(random)) / n;
        const double r = radius(random);
        corners.emplace_back(r * std::sin(theta), r * std::cos(theta));
    }
    corners.push_back(corners.front());
    Plot plot;
    SheetBuilder builder;
    for (int i = 0; i < n; ++i) {
        const double de = corners[i + 1].first - corners[i].first;
        const double dn = corners[i + 1].second - corners[i].second;
        // atan2(east, north) gives a bearing clockwise from north in (-180, 180]; negative values
        // are moved into [0, 360).
        double az = std::atan2(de, dn) * 180.0 / M_PI;
        if (az < 0) az += 360.0;
        az = std::round(az * 2.0) / 2.0;
        // A bearing of 359.75 or more rounds to 360, which is folded to 0.
        if (az >= 360.0) az = 0.0;
        const double v = std::round(slope(random) * 2.0) / 2.0;
        // For example, 40 m level at v = 10° gives 40 / cos 10° ≈ 40.62 m.
        const double s =
            std::round(std::hypot(de, dn) / std::cos(v * M_PI / 180.0) * 100.0) / 100.0;
        builder.leg(az, v, s);
        plot.azimuth.push_back(az);
        plot.vertical.push_back(v);
        plot.slope.push_back(s);
    }
    plot.sheet = builder.sheet();
    return plot;
}

// Draws random plots until 600 of them, each with one planted slip, miss the default limit. For
// each such plot it checks whether one of the first three hints names the slipped leg and field.
TEST(Blunders, OneSlipOnRandomPlotsIsFoundOnItsLegAndUndoneExactly) {
    std::mt19937 random(20261213);
    int failing = 0;
    int first = 0;
    int inThree = 0;
    int exact = 0;
    int quiet = 0;
    int plots = 0;
    while (failing < 600) {
        const Plot plot = randomPlot(random);
        ++plots;
        auto clean = computeTraverse(plot.sheet);
        ASSERT_TRUE(clean);
        // A clean plot that already meets the limit must produce no hints.
        if (clean->precision >= kPrecisionThreshold) {
            ++quiet;
            EXPECT_TRUE(findBlunders(plot.sheet, *clean).hints.empty());
        }
        const int n = static_cast<int>(plot.slope.size());
        // Legs run from 1 to n, which are also their row indices.
        const int leg = std::uniform_int_distribution<int>(1, n)(random);
        // Kinds 0–2 change the distance. Kinds 3–6 add 10, 350, 90 or 180 degrees to the bearing.
        // Kinds 7–9 change the vertical angle.
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        SurveySheet slipped = plot.sheet;
        SurveyRow& row = slipped.rows[static_cast<std::size_t>(leg)];
        BlunderField field = BlunderField::SlopeDistance;
        double truth = row.slopeDistance;
        switch (kind) {
            case 0:
                row.slopeDistance += 10.0;
                break;
            case 1:
                // Distances over 25 m lose 20 m and shorter ones gain 20 m, so the result stays
                // positive.
                row.slopeDistance += row.slopeDistance > 25.0 ? -20.0 : 20.0;
                break;
            case 2: {  // the first two different digits side by side swapped
                char text[32];
                std::snprintf(text, sizeof text, "%.2f", row.slopeDistance);
                std::string t = text;
                for (std::size_t i = 0; i + 1 < t.size(); ++i) {
                    // j steps over the decimal point. For example, "3.40" compares 3 with 4 and
                    // becomes "4.30", and "5.50" skips the equal 5s and becomes "5.05".
                    std::size_t j = t[i + 1] == '.' ? i + 2 : i + 1;
                    // Nobody writes a distance with a leading zero.
                    const bool leadingZero = i == 0 && t[j] == '0' && t[1] != '.';
                    if (t[i] != '.' && j < t.size() && t[i] != t[j] && !leadingZero) {
                        std::swap(t[i], t[j]);
                        break;
                    }
                }
                row.slopeDistance = readLeadingNumber(t);
                break;
            }
            case 3:
            case 4:
            case 5:
            case 6:
                field = BlunderField::Azimuth;
                truth = row.azimuth;
                // fmod keeps the bearing in [0, 360); for example, 355 + 10 gives 5.
                row.azimuth = std::fmod(row.azimuth + (kind == 3   ? 10.0
                                                       : kind == 4 ? 350.0
                                                       : kind == 5 ? 90.0
                                                                   : 180.0),
                                        360.0);
                break;
            default:
                field = BlunderField::VerticalAngle;
                truth = row.verticalAngle;
                // Only angles of 1 to under 9 degrees in size are multiplied by ten. Every other
                // angle moves 10 degrees: up if negative, down otherwise, so 5 becomes -5.
                if (kind == 7 && std::fabs(row.verticalAngle) >= 1.0 &&
                    std::fabs(row.verticalAngle) < 9.0)
                    row.verticalAngle *= 10.0;
                else
                    row.verticalAngle += row.verticalAngle < 0 ? 10.0 : -10.0;
                break;
        }
        // A digit swap that found no differing pair leaves the distance unchanged, so the plot is
        // skipped.
        if (row.slopeDistance == truth && field == BlunderField::SlopeDistance) continue;
        auto result = computeTraverse(slipped);
        // A slip too small to spoil the closure is skipped; only failing plots count toward the
        // 600.
        if (result->precision >= kPrecisionThreshold) continue;
        ++failing;
        const BlunderSearch search = findBlunders(slipped, *result);
        // Only the first hint among the top three that matches counts. It counts as exact when its
        // corrected value equals the true reading.
        for (std::size_t i = 0; i < search.hints.size() && i < 3; ++i) {
            const BlunderHint& hint = search.hints[i];
            if (hint.leg != leg || hint.field != field) continue;
            ++inThree;
            if (i == 0) ++first;
            if (hint.corrected == truth) ++exact;
            break;
        }
    }
    const double firstShare = first / 600.0;
    const double threeShare = inThree / 600.0;
    std::printf(
        "plots %d, clean ones meeting the limit %d; of 600 slips that spoil the closure: "
        "first %.1f %%, among three %.1f %%, of those undone exactly %d\n",
        plots, quiet, 100 * firstShare, 100 * threeShare, exact);
    EXPECT_GE(firstShare, 0.70);
    EXPECT_GE(threeShare, 0.88);
    // Where two slips of one leg both close the plot, noise may favour the other.
    EXPECT_GE(exact, 0.95 * inThree);
}

}  // namespace
}  // namespace kestrova
