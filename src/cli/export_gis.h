#pragma once

#include "cli/command_line.h"

namespace kestrova::cli {

// export-gis: the georeferenced sheets of a survey or sheet-set file as GIS layers. The
// exit status: 0 written, 1 a usage error, 2 a file or sheet that cannot be exported.
int exportGis(const Options& options);

}  // namespace kestrova::cli
