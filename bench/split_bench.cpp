#include <benchmark/benchmark.h>

#include <cmath>

#include "core/edit/split_survey.h"
#include "core/render/map_view.h"
#include "core/render/recording_surface.h"
#include "core/render/split_preview.h"
#include "core/survey/traverse.h"

namespace {

using namespace kestrova;

// A closed 499-leg plot round a wavy outline and its open line: 500 grid lines.
SurveySheet roundPlot() {
    SurveySheet sheet = makeStartSheet();
    const int legs = kPointLimit - 1;
    for (int k = 1; k <= legs; ++k) {
        SurveyRow& r = sheet.rows[static_cast<std::size_t>(k)];
        r.azimuth = std::fmod(90.0 + 360.0 * (k - 0.5) / legs, 360.0);
        r.verticalAngle = ((k * 13) % 400) / 10.0 - 20.0;
        r.slopeDistance = 2.0 + (k % 7) * 0.1;
    }
    sheet.rowCount = kPointLimit;
    return sheet;
}

// What follows one choice in the split window's lists once the map is drawn: the
// second list rebuilt, the marking overlay drawn again (dropping the previous
// preview), the colouring and the cut.
void BM_SplitPreview500(benchmark::State& state) {
    const SurveySheet sheet = roundPlot();
    const TraverseResult result = *computeTraverse(sheet);
    RecordingSurface picture;
    MapRequest request;
    request.view = MapView::Adjusted;
    const MapDrawResult drawn = drawMap(picture, sheet, result, request);
    const std::size_t mapOps = picture.ops().size();
    int s = 0;
    for (auto _ : state) {
        s = (s + 37) % (sheet.rowCount - 1);
        const std::vector<int> choices = secondPointChoices(sheet.rowCount, s);
        const int t = choices[choices.size() / 2];
        picture.truncate(mapOps);
        pointNavi(picture, sheet, drawn.layout, 1);
        drawSplitPreview(picture, sheet, drawn.layout, s, t);
        auto cut = splitPreviewLine(sheet, drawn.layout, s, t);
        benchmark::DoNotOptimize(cut);
        benchmark::DoNotOptimize(picture.ops().data());
    }
}
BENCHMARK(BM_SplitPreview500)->Unit(benchmark::kMicrosecond);

// The split itself on the same plot, for scale: heights, traverse, the new rows.
void BM_SplitSurvey500(benchmark::State& state) {
    const SurveySheet sheet = roundPlot();
    SurveySheet target = makeStartSheet();
    for (auto _ : state) {
        bool ok = splitSurvey(sheet, 10, 260, 1.0, target);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(target.rows.data());
    }
}
BENCHMARK(BM_SplitSurvey500)->Unit(benchmark::kMicrosecond);

}  // namespace
