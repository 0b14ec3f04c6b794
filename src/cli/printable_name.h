#pragma once

#include <string>
#include <string_view>

namespace kestrova::cli {

// A file name (or any text a user gave) fit for one line of an error message: control
// characters, which a name may hold, are written as escapes (\n, \t, \x1b, \u0085), so
// every message stays on its one line. Other characters, Japanese ones included, stay.
std::string printableName(std::string_view name);

}  // namespace kestrova::cli
