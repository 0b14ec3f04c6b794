#pragma once

#include "cli/command_line.h"

namespace kestrova::cli {

// import: the legs of a table or a rangefinder's log as a new survey file. The exit
// status: 0 written, 1 a usage error, 2 a file that cannot be read (each unreadable line
// named on standard error) or written; nothing is written unless every line was read.
int importLegs(const Options& options);

}  // namespace kestrova::cli
