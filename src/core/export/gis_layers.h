#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/export/gis_writer.h"
#include "core/geo/georeference.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/traverse_result.h"

namespace kestrova {

// One computed, placed sheet to export.
struct GisSheet {
    int number = 1;    // 1..10, the `sheet` attribute
    std::string file;  // the `file` attribute: the survey file the sheet comes from
    const SurveySheet* sheet = nullptr;
    const TraverseResult* traverse = nullptr;
    const StationPlacement* placement = nullptr;
};

enum class GisLayersError {
    None,
    NoSheet,         // nothing to export
    TooFewStations,  // a boundary with fewer than 3 distinct points
    MixedZones       // sheets placed in different zones cannot share one file
};

struct GisLayersResult {
    std::optional<GisExport> value;
    GisLayersError error = GisLayersError::None;
    int sheet = 0;  // the sheet the error is about
    explicit operator bool() const { return value.has_value(); }
};

// The layers of the sheets, in the placement's zone:
//   boundary  the adjusted polygon through points 0..n in index order, the points of the
//             program's area, with the result boxes' figures and the forest data;
//   traverse  the measured points 0..n as one line, as the measured map draws them;
//   stations  every traverse station 0..the last measured leg at its adjusted position,
//             its measured grid X/Y as attributes;
//   radial    the radial shots at their adjusted positions with their station's number.
// Every layer carries the sheet number, so several sheets share the layers.
GisLayersResult buildGisLayers(const std::vector<GisSheet>& sheets);

// The field names of the forest data in the boundary layer, in order: ASCII, at most 10
// characters, for the manual.
const std::vector<std::string>& forestDataFieldNames();

}  // namespace kestrova
