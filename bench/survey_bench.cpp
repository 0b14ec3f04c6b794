/*
 * Benchmarks the survey core on full 500-leg sheets. It times the traverse alone, then the blunder
 * search on a closed ring spoiled by one long leg and on an unclosed plot. It also times reading a
 * ten-sheet set file back and computing each sheet. The last case is a live-update keystroke that
 * recomputes, draws the adjusted map into a display list and marks one point. Sheets are built
 * before each timed loop, so only the calls inside the loop are measured.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "core/files/survey_files.h"
#include "core/survey/blunders.h"
#include "core/survey/traverse.h"

namespace {

using namespace kestrova;

// A 500-leg plot with radial shots sprinkled in, as a surveyor might enter it.
SurveySheet fullSheet(int seed) {
    SurveySheet sheet = makeStartSheet();
    for (int k = 1; k <= kPointLimit; ++k) {
        SurveyRow& r = sheet.rows[k];
        // Azimuths step by 3.7° per row. Row 10 with seed 1 gives (370 + 11) % 3600 / 10 = 38.1°.
        r.azimuth = ((k * 37 + seed * 11) % 3600) / 10.0;
        r.verticalAngle = ((k * 13 + seed) % 400) / 10.0 - 20.0;
        // Distances run from 5.00 to 24.99, since the remainder is 0 to 1999 hundredths.
        r.slopeDistance = 5.0 + ((k * 7 + seed) % 2000) / 100.0;
        // Rows 25, 50, 75 and so on become radial shots from point k - 2. Row 25 comes from point
        // 23, and row 24 gets labels 23 and 25.
        if (k > 2 && k % 25 == 0) {
            r.fromPoint = k - 2;
            r.radialMark = k - 2;
            sheet.rows[k - 1].startLabel = k - 2;
            sheet.rows[k - 1].endLabel = k;
        }
    }
    sheet.rowCount = kPointLimit;
    return sheet;
}

void BM_ComputeTraverse500(benchmark::State& state) {
    SurveySheet sheet = fullSheet(1);
    for (auto _ : state) {
        auto r = computeTraverse(sheet);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ComputeTraverse500)->Unit(benchmark::kMicrosecond);

// A closed 500-leg boundary read to 0.1° and the centimetre, with a 10 m tape slip.
SurveySheet closedSheetWithSlip() {
    SurveySheet sheet = makeStartSheet();
    const double pi = 3.14159265358979;
    for (int k = 1; k <= kPointLimit; ++k) {
        // Points lie on a seven-lobed wave of radius 400 ± 30. Leg k joins the point at a0 to the
        // one at a1, and the last leg ends at angle 2π, back on the first point, so the ring
        // closes.
        const double a0 = 2 * pi * (k - 1) / kPointLimit;
        const double a1 = 2 * pi * k / kPointLimit;
        const double r0 = 400 + 30 * std::sin(7 * a0);
        const double r1 = 400 + 30 * std::sin(7 * a1);
        const double de = r1 * std::sin(a1) - r0 * std::sin(a0);
        const double dn = r1 * std::cos(a1) - r0 * std::cos(a0);
        // atan2(east, north) gives a bearing clockwise from north. Negative results are moved into
        // 0 to 360.
        double az = std::atan2(de, dn) * 180 / pi;
        if (az < 0) az += 360;
        SurveyRow& r = sheet.rows[k];
        r.azimuth = std::round(az * 10) / 10;
        // Rounding to 0.1° turns 359.96 into 360.0, which is folded to 0 to keep the azimuth below
        // 360.
        if (r.azimuth >= 360) r.azimuth = 0;
        r.slopeDistance = std::round(std::hypot(de, dn) * 100) / 100;
    }
    // Lengthening this single leg by 10 m leaves a misclosure that comes from one leg only.
    sheet.rows[250].slopeDistance += 10.0;
    sheet.rowCount = kPointLimit;
    return sheet;
}

// What the blunder search adds to a computation: a plot one slip spoiled, and one that
// no single leg closes.
void BM_Blunders500(benchmark::State& state) {
    // Arg 1 runs the slipped ring and Arg 0 the plain fullSheet. The traverse is computed once,
    // outside the timed loop.
    const SurveySheet sheet = state.range(0) ? closedSheetWithSlip() : fullSheet(1);
    const TraverseResult result = *computeTraverse(sheet);
    std::size_t hints = 0;
    for (auto _ : state) {
        BlunderSearch search = findBlunders(sheet, result);
        hints = search.hints.size();
        benchmark::DoNotOptimize(search);
    }
    // The count from the last pass. Every pass searches the same sheet and result.
    state.counters["hints"] = static_cast<double>(hints);
}
BENCHMARK(BM_Blunders500)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_ReadAndComputeSheetSet(benchmark::State& state) {
    std::array<SurveySheet, kSheetCount> sheets;
    // Seeds 0 to 9 make the ten sheets differ.
    for (int i = 0; i < kSheetCount; ++i) sheets[i] = fullSheet(i);
    std::string path =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kestrova-bench.kws";
    // The file is written once, before timing, so each pass measures only the read and the ten
    // traverses.
    if (!writeSheetSetFile(path, sheets)) {
        state.SkipWithError("cannot write the sheet-set file");
        return;
    }
    for (auto _ : state) {
        auto read = readSheetSetFile(path);
        if (!read) {
            state.SkipWithError("cannot read the sheet-set file");
            return;
        }
        for (const SurveySheet& s : *read.value) {
            auto r = computeTraverse(s);
            benchmark::DoNotOptimize(r);
        }
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadAndComputeSheetSet)->Unit(benchmark::kMicrosecond);

}  // namespace

#include "core/render/map_view.h"
#include "core/render/recording_surface.h"

namespace {

// What one keystroke with live update costs before painting: the recompute, the
// map drawn into its display list, and the current point marked.
void BM_KeystrokeRecomputeAndDraw500(benchmark::State& state) {
    kestrova::SurveySheet sheet = fullSheet(3);
    // Program and sheet defaults are filled in, with /tmp/ as the program folder, before the sheet
    // is drawn.
    kestrova::applyProgramDefaults(sheet.sys, "/tmp/");
    kestrova::applySheetDefaults(sheet.sys);
    kestrova::RecordingSurface picture;
    for (auto _ : state) {
        auto r = kestrova::computeTraverse(sheet);
        // The display list is cleared on each pass, so every draw starts from an empty picture.
        picture.reset();
        kestrova::MapRequest request;
        request.view = kestrova::MapView::Adjusted;
        // Row 250, halfway through the sheet, is both the cursor line and the point that pointNavi
        // marks.
        request.cursorLine = 250;
        auto drawn = kestrova::drawMap(picture, sheet, *r, request);
        kestrova::pointNavi(picture, sheet, drawn.layout, 250);
        benchmark::DoNotOptimize(picture.ops().size());
    }
}
BENCHMARK(BM_KeystrokeRecomputeAndDraw500)->Unit(benchmark::kMicrosecond);

}  // namespace
