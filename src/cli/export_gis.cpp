/*
 * Exports the chosen sheets of a survey or sheet-set file as one GIS file. exportGis first checks
 * the output extension and the sheet number. It then reads the input and its georeference sidecar;
 * a broken sidecar is reported and left aside. For each chosen sheet it lays the command-line
 * georeference values over the sheet's record, computes the traverse and places the stations,
 * collecting a GisSheet that points into list-held results. buildGisLayers merges those sheets and
 * writeGisFile writes them. Every failure prints one line through fail and returns 1 for a usage
 * error or 2 for input that cannot be exported.
 */
#include "cli/export_gis.h"

#include <cstdio>
#include <list>
#include <string>
#include <variant>
#include <vector>

#include "cli/printable_name.h"
#include "core/export/gis_layers.h"
#include "core/export/gis_writer.h"
#include "core/files/survey_files.h"
#include "core/geo/georef_file.h"
#include "core/survey/traverse.h"

namespace kestrova::cli {

namespace {

// Prints "kestrova-cli: path: reason" with both parts passed through printableName, so a name
// holding control characters stays on one line, and hands the status back so a caller can return
// it directly.
int fail(int status, const std::string& path, const std::string& reason) {
    std::fprintf(stderr, "kestrova-cli: %s: %s\n", printableName(path).c_str(),
                 printableName(reason).c_str());
    return status;
}

// Only an origin lets a sheet with no sidecar record be placed; a zone, station or declination
// alone is not enough.
bool hasOrigin(const GeorefOptions& g) { return g.originLatLon || g.originXY; }

// The sidecar's record with the command line's values over it.
Georeference withOptions(Georeference georef, const GeorefOptions& g) {
    // Zone is applied before the XY origin so that planeZone takes the command line's zone when
    // both are given: with --zone 9 and --origin-xy, planeZone becomes 9 even if the record said
    // 7.
    if (g.zone) georef.zone = *g.zone;
    if (g.originLatLon) {
        georef.kind = PositionKind::LatLon;
        georef.latLon = *g.originLatLon;
    }
    // When both origins are given, the XY one comes last, so kind ends as PlaneXY.
    if (g.originXY) {
        georef.kind = PositionKind::PlaneXY;
        georef.planeXY = *g.originXY;
        georef.planeZone = georef.zone;
    }
    if (g.station) georef.station = *g.station;
    if (g.declination) georef.declination = *g.declination;
    if (g.north) georef.north = *g.north;
    return georef;
}

// ProjectionFailed, None and any value outside the listed cases all leave the switch and get the
// projection message.
std::string placementReason(PlacementError error, const Georeference& georef) {
    switch (error) {
        case PlacementError::BadZone:
            return "the georeference names no zone of 1-19";
        case PlacementError::OutsideJapan:
            return "the reference station lies outside Japan's zones";
        case PlacementError::BadStation:
            // The station number comes from the merged georeference, so it is the --station value
            // when one was given.
            return "there is no point " + std::to_string(georef.station) +
                   " to be the reference station";
        case PlacementError::ProjectionFailed:
        case PlacementError::None:
            break;
    }
    return "the coordinate transformation failed (is proj-data installed?)";
}

// Only sheet-set files get a "sheet N: " prefix, because a survey file's single sheet needs no
// number.
std::string sheetPrefix(bool set, int number) {
    return set ? "sheet " + std::to_string(number) + ": " : "";
}

}  // namespace

int exportGis(const Options& o) {
    // The extension is checked before anything is read, so a wrong output name fails at once with
    // status 1.
    if (!gisFormatForPath(o.output))
        return fail(kExitUsage, o.output,
                    "the extension names no GIS format (.gpkg, .shp, .geojson, .kml or .dxf)");
    const bool set = fileKindForOpen(o.input) == FileKind::SheetSet;
    // A survey file is accepted with --sheet 1 given explicitly; any other sheet number is a usage
    // error.
    if (!set && o.sheetGiven && o.sheet != 1)
        return fail(kExitUsage, o.input, "a survey file holds one sheet");

    auto read = readSurveyOrSet(o.input);
    if (!read) return fail(kExitBadInput, o.input, read.error.describe());
    std::vector<const SurveySheet*> sheets;
    // The pointers point into read.value, which lives until the function returns, past
    // buildGisLayers.
    if (const auto* all = std::get_if<SheetSetSheets>(&*read.value)) {
        for (const SurveySheet& sheet : *all) sheets.push_back(&sheet);
    } else {
        sheets.push_back(&std::get<SurveySheet>(*read.value));
    }

    SheetGeoreferences records{};
    auto sidecar = readGeorefSidecar(o.input);
    // Records are indexed by sheet number minus one. When the sidecar cannot be read, records
    // keeps its initial value.
    if (sidecar) {
        records = *sidecar.value;
    } else {
        // Reported and left aside, as the program does at open; the command line may
        // still place the sheet.
        std::fprintf(stderr, "kestrova-cli: %s: %s; ignored\n",
                     printableName(georefSidecarPath(o.input)).c_str(),
                     printableName(sidecar.error.describe()).c_str());
    }

    // One sheet asked for must be exported; of a whole set, the georeferenced ones are.
    const bool one = !set || o.sheetGiven;
    // In a five-sheet set where sheets 2 and 4 are empty and no --sheet is given, numbers is 1, 3,
    // 5. A single file, or a set given --sheet, yields just that one number.
    std::vector<int> numbers;
    if (one)
        numbers.push_back(o.sheetGiven ? o.sheet : 1);
    else
        for (int i = 1; i <= static_cast<int>(sheets.size()); ++i)
            if (!isEmptySheet(*sheets[static_cast<std::size_t>(i - 1)])) numbers.push_back(i);

    // Lists keep the addresses the layers' builder is given.
    std::list<TraverseResult> traverses;
    std::list<StationPlacement> placements;
    // Each GisSheet holds addresses into sheets, traverses and placements, so all of them must
    // outlive buildGisLayers.
    std::vector<GisSheet> placed;
    for (int number : numbers) {
        const SurveySheet& sheet = *sheets[static_cast<std::size_t>(number - 1)];
        const auto& record = records[static_cast<std::size_t>(number - 1)];
        const std::string prefix = sheetPrefix(set, number);
        // Without a record or an origin, the sheet is skipped silently in a whole-set export but
        // is fatal when it was the one sheet asked for.
        if (!record && !hasOrigin(o.georef)) {
            if (!one) continue;
            return fail(kExitBadInput, o.input,
                        prefix +
                            "the sheet is not georeferenced (no record in its .georef file; "
                            "give --origin-latlon or --origin-xy)");
        }
        // This point is reached only with an origin but no record, so the zone has no other source
        // and --zone is required.
        if (!record && !o.georef.zone)
            return fail(
                kExitUsage, o.input,
                prefix + "the sheet has no georeference to take the zone from; give --zone");
        // A sheet without a record starts from a default Georeference with the options laid over
        // it.
        const Georeference georef = withOptions(record.value_or(Georeference{}), o.georef);
        auto traverse = computeTraverse(sheet);
        // A sheet that cannot be computed or placed ends the whole export, even in whole-set mode,
        // so no file is written.
        if (!traverse)
            return fail(kExitBadInput, o.input,
                        prefix + "fewer than 3 stations for a boundary polygon");
        auto placement = placeStations(sheet, *traverse, georef);
        if (!placement)
            return fail(kExitBadInput, o.input, prefix + placementReason(placement.error, georef));
        // The traverse is copied into the list before its address is taken from back().
        traverses.push_back(*traverse);
        placements.push_back(std::move(*placement.value));
        // The layer's name is the sheet's own file name, or the input path when the sheet has
        // none.
        placed.push_back({number, sheet.fileName.empty() ? o.input : sheet.fileName, &sheet,
                          &traverses.back(), &placements.back()});
    }
    // This can happen only in whole-set mode, because one-sheet mode either returns or pushes
    // exactly one sheet.
    if (placed.empty())
        return fail(kExitBadInput, o.input,
                    "no sheet is georeferenced (no record in its .georef file; give "
                    "--origin-latlon or --origin-xy)");

    GisLayersResult layers = buildGisLayers(placed);
    if (!layers) {
        // layers.sheet names the sheet the error concerns, which is used for the prefix.
        const std::string prefix = sheetPrefix(set, layers.sheet);
        switch (layers.error) {
            case GisLayersError::MixedZones:
                // --zone removes this error because withOptions gives every sheet that same zone.
                return fail(kExitBadInput, o.input,
                            prefix +
                                "placed in another zone than the sheets before it; give "
                                "--zone to export them together");
            case GisLayersError::TooFewStations:
            case GisLayersError::NoSheet:
            case GisLayersError::None:
                break;
        }
        // Every other layer error is reported as too few stations.
        return fail(kExitBadInput, o.input,
                    prefix + "fewer than 3 stations for a boundary polygon");
    }
    WriteResult written = writeGisFile(o.output, *layers.value);
    if (!written) return fail(kExitBadInput, o.output, written.error);
    return 0;
}

}  // namespace kestrova::cli
