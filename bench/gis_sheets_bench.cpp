/*
 * Times the whole GIS export of ten full sheets. Each iteration computes every traverse, places
 * its stations through a lat/lon georeference, builds the layers from the placed sheets and writes
 * them to one GeoPackage.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "core/export/gis_layers.h"
#include "core/export/gis_writer.h"
#include "core/geo/georeference.h"
#include "core/survey/traverse.h"
#include "print_fixture.h"

namespace {

using namespace kestrova;

// export-gis of a set of ten 500-leg sheets, each placed near Tokyo in zone IX: the
// traverses, the placements through PROJ, the layers and the GeoPackage.
void BM_ExportGisTenFullSheetsToGeoPackage(benchmark::State& state) {
    const auto sheets = bench::fullPageSheets();
    Georeference georef;
    georef.kind = PositionKind::LatLon;
    georef.zone = 9;
    georef.declination = -7.05;
    const std::string path =
        "/tmp/kestrova_gis_sheets_bench_" + std::to_string(::getpid()) + ".gpkg";
    for (auto _ : state) {
        // These are lists because placed keeps pointers to their back elements. A list's push_back
        // leaves earlier addresses valid, where a vector could reallocate and leave those pointers
        // dangling.
        std::list<TraverseResult> traverses;
        std::list<StationPlacement> placements;
        std::vector<GisSheet> placed;
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            // Each sheet is placed 0.01° further north, so sheet i = 2 is placed at 35.70, 139.70.
            georef.latLon = {35.68 + 0.01 * static_cast<double>(i), 139.70};
            traverses.push_back(*computeTraverse(sheets[i]));
            auto placement = placeStations(sheets[i], traverses.back(), georef);
            if (!placement) state.SkipWithError("placement failed");
            placements.push_back(*placement.value);
            // The sheet pointer stays valid because sheets is built once, outside the timed loop.
            placed.push_back({static_cast<int>(i) + 1, "sheets.kws", &sheets[i], &traverses.back(),
                              &placements.back()});
        }
        GisLayersResult layers = buildGisLayers(placed);
        if (!layers) state.SkipWithError("no layers");
        WriteResult written = writeGisFile(path, *layers.value);
        if (!written) state.SkipWithError(written.error.c_str());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_ExportGisTenFullSheetsToGeoPackage)->Unit(benchmark::kMillisecond);

}  // namespace
