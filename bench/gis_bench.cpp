/*
 * Builds ten synthetic survey sheets in memory as three GIS layers (boundaries, traverse lines,
 * stations) and times writing them all to one GeoPackage through writeGisFile. The data is built
 * once before timing, so each iteration measures only the write of the same export to the same
 * path.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>

#include "core/export/gis_writer.h"

namespace {

using namespace kestrova;

constexpr int kSheets = 10;
constexpr int kVertices = 500;

// Ten full sheets as the export holds them: each a 500-vertex boundary, a 500-vertex
// traverse line and 500 stations with their number and measured grid X/Y, in zone IX.
GisExport tenSheets() {
    GisLayer boundary{"boundary",
                      GisGeometry::Polygon,
                      {{"sheet", GisFieldType::Integer},
                       {"area_ha", GisFieldType::Real},
                       {"locality", GisFieldType::Text}},
                      {}};
    GisLayer traverse{"traverse", GisGeometry::LineString, {{"sheet", GisFieldType::Integer}}, {}};
    GisLayer stations{"stations",
                      GisGeometry::Point,
                      {{"sheet", GisFieldType::Integer},
                       {"number", GisFieldType::Integer},
                       {"measured_x", GisFieldType::Real},
                       {"measured_y", GisFieldType::Real}},
                      {}};
    for (int s = 0; s < kSheets; ++s) {
        // Sheets sit 500 m apart along X. For example, s = 3 gives x0 = -35000 + 1500 = -33500,
        // and since a ring reaches at most 128 m from its centre, neighbouring rings never
        // overlap.
        const double x0 = -35000.0 + 500.0 * s;
        const double y0 = -13000.0;
        std::vector<GisGridPoint> ring;
        for (int k = 0; k < kVertices; ++k) {
            const double a = 2.0 * std::numbers::pi * k / kVertices;
            // A seven-lobed wobble keeps the radius between 112 and 128 m. At k = 0, a = 0 and r =
            // 120, so the first vertex is (x0 + 120, -13000).
            const double r = 120.0 + 8.0 * std::sin(7.0 * a);
            ring.push_back({x0 + r * std::cos(a), y0 + r * std::sin(a)});
        }
        // Sheet numbers are 1-based, so s = 0 is stored as sheet 1.
        const GisValue sheet{std::int64_t{s + 1}};
        boundary.features.push_back({ring, {sheet, 4.5, std::string("奥多摩町日原 字小川谷")}});
        // The traverse reuses the boundary's vertices as its line.
        traverse.features.push_back({ring, {sheet}});
        for (int k = 0; k < kVertices; ++k)
            stations.features.push_back(
                {{ring[static_cast<std::size_t>(k)]},
                 {sheet, std::int64_t{k}, ring[static_cast<std::size_t>(k)].x + 0.01,
                  ring[static_cast<std::size_t>(k)].y - 0.01}});
    }
    return {6677, {boundary, traverse, stations}};
}

// The export of ten sheets to one GeoPackage: GDAL, the temporary folder, fsync, rename.
void BM_GisTenSheetsToGeoPackage(benchmark::State& state) {
    const GisExport data = tenSheets();
    // The process id in the name keeps concurrent runs from writing the same file.
    const std::string path = "/tmp/kestrova_gis_bench_" + std::to_string(::getpid()) + ".gpkg";
    for (auto _ : state) {
        WriteResult written = writeGisFile(path, data);
        if (!written) state.SkipWithError(written.error.c_str());
    }
    std::remove(path.c_str());
}
BENCHMARK(BM_GisTenSheetsToGeoPackage)->Unit(benchmark::kMillisecond);

}  // namespace
