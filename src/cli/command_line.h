#pragma once

#include <optional>
#include <string>
#include <variant>

#include "core/geo/georeference.h"
#include "core/import/leg_import.h"

namespace kestrova::cli {

constexpr int kExitUsage = 1;
constexpr int kExitBadInput = 2;

enum class Command { Compute, Stats, ExportText, ExportWorkbook, ExportGis, PrintPdf, Import };

// The georeference values export-gis was given; each replaces the sidecar's.
struct GeorefOptions {
    std::optional<LatLon> originLatLon;
    std::optional<GridXY> originXY;
    std::optional<int> zone;
    std::optional<int> station;
    std::optional<double> declination;
    std::optional<NorthReference> north;
};

struct Options {
    Command command = Command::Compute;
    std::string input;   // .kes or .kws
    std::string output;  // the file an export or print-pdf writes
    int sheet = 1;
    bool sheetGiven = false;
    bool json = false;
    std::string templatePath;
    std::string paper = "A4";
    bool landscape = false;
    GeorefOptions georef;
    std::optional<ColumnMapping> columns;  // import: the columns of the table, in order
};

// The command the arguments ask for, or the exit status when the run ends here: after
// --help or --version (status 0, on standard output) or a usage error (status 1, the
// usage text or one line saying what is wrong, on standard error).
std::variant<Options, int> readCommandLine(int argc, char** argv);

}  // namespace kestrova::cli
