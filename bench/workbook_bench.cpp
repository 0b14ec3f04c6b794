#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "core/export/workbook_plan.h"
#include "core/export/workbook_writer.h"
#include "core/survey/traverse.h"

namespace {

using namespace kestrova;

// A full sheet: 500 measured legs round a wavy outline, no open line.
SurveySheet fullSheet() {
    SurveySheet sheet = makeStartSheet();
    for (int k = 1; k <= kPointLimit; ++k) {
        SurveyRow& r = sheet.rows[static_cast<std::size_t>(k)];
        r.azimuth = std::fmod(90.0 + 360.0 * (k - 0.5) / kPointLimit, 360.0);
        r.verticalAngle = ((k * 13) % 400) / 10.0 - 20.0;
        r.slopeDistance = 2.0 + (k % 7) * 0.1;
    }
    sheet.rowCount = kPointLimit;
    return sheet;
}

// What the Excel command does once the name is chosen: the plan of the 500-leg sheet,
// then the workbook written (library, zip, fsync, rename), progress reported per leg.
void BM_Workbook500(benchmark::State& state) {
    const SurveySheet sheet = fullSheet();
    const TraverseResult result = *computeTraverse(sheet);
    const std::string path = "/tmp/kestrova_workbook_bench_" + std::to_string(::getpid()) + ".xlsx";
    int steps = 0;
    for (auto _ : state) {
        const WorkbookPlan plan = planWorkbook(sheet, result);
        WriteResult written = writeWorkbook(path, plan, [&steps](double) { ++steps; });
        if (!written) state.SkipWithError(written.error.c_str());
    }
    benchmark::DoNotOptimize(steps);
    std::remove(path.c_str());
}
BENCHMARK(BM_Workbook500)->Unit(benchmark::kMillisecond);

// The plan alone.
void BM_WorkbookPlan500(benchmark::State& state) {
    const SurveySheet sheet = fullSheet();
    const TraverseResult result = *computeTraverse(sheet);
    for (auto _ : state) benchmark::DoNotOptimize(planWorkbook(sheet, result));
}
BENCHMARK(BM_WorkbookPlan500)->Unit(benchmark::kMicrosecond);

}  // namespace
