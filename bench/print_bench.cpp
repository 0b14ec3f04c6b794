/*
 * Benchmarks composing one printed page from the ten fixture sheets and the 500-item template onto
 * a recording surface, and reports how many drawing operations the page records.
 */
#include <benchmark/benchmark.h>

#include "core/print/page_composition.h"
#include "core/render/recording_surface.h"
#include "print_fixture.h"

namespace {

using namespace kestrova;

void BM_ComposePageTenSheets500Items(benchmark::State& state) {
    auto sheets = bench::fullPageSheets();
    Template t = bench::fullTemplate();
    PageRequest request =
        pageRequestFromLayout(readPrintLayout(sheets[0].sys), PageTarget::Printer, 0);
    for (auto _ : state) {
        // A new surface on each pass, so the ops counter shows one page's operations and not a
        // running total.
        RecordingSurface surface(11900, 16840);
        double area = composePage(surface, sheets, t, request);
        benchmark::DoNotOptimize(area);
        state.counters["ops"] = static_cast<double>(surface.ops().size());
    }
}
BENCHMARK(BM_ComposePageTenSheets500Items)->Unit(benchmark::kMillisecond);

}  // namespace
