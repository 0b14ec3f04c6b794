#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/files/survey_files.h"
#include "core/survey/traverse.h"

namespace {

using namespace kestrova;

// A 500-leg plot with radial shots sprinkled in, as a surveyor might enter it.
SurveySheet fullSheet(int seed) {
    SurveySheet sheet = makeStartSheet();
    for (int k = 1; k <= kPointLimit; ++k) {
        SurveyRow& r = sheet.rows[k];
        r.azimuth = ((k * 37 + seed * 11) % 3600) / 10.0;
        r.verticalAngle = ((k * 13 + seed) % 400) / 10.0 - 20.0;
        r.slopeDistance = 5.0 + ((k * 7 + seed) % 2000) / 100.0;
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

void BM_ReadAndComputeSheetSet(benchmark::State& state) {
    std::array<SurveySheet, kSheetCount> sheets;
    for (int i = 0; i < kSheetCount; ++i) sheets[i] = fullSheet(i);
    std::string path =
        std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/kestrova-bench.kws";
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
    kestrova::applyProgramDefaults(sheet.sys, "/tmp/");
    kestrova::applySheetDefaults(sheet.sys);
    kestrova::RecordingSurface picture;
    for (auto _ : state) {
        auto r = kestrova::computeTraverse(sheet);
        picture.reset();
        kestrova::MapRequest request;
        request.view = kestrova::MapView::Adjusted;
        request.cursorLine = 250;
        auto drawn = kestrova::drawMap(picture, sheet, *r, request);
        kestrova::pointNavi(picture, sheet, drawn.layout, 250);
        benchmark::DoNotOptimize(picture.ops().size());
    }
}
BENCHMARK(BM_KeystrokeRecomputeAndDraw500)->Unit(benchmark::kMicrosecond);

}  // namespace
