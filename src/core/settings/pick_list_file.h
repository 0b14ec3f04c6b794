#pragma once

#include <string>
#include <vector>

#include "core/files/atomic_file.h"

namespace kestrova {

inline constexpr const char* kPickListFileName = "kest.ini";
inline constexpr std::size_t kPickListLimit = 501;

// Remembered values of the forest-data fields: each entry is the field's key letter
// followed by the value ("R" + a surveyor's name).
using PickList = std::vector<std::string>;

// Reads "kest.ini": one entry per line, blanks around the line ignored and the
// enclosing double quotes removed (only the outer pair, so quotes inside an entry
// come back as they were written); an unquoted line is taken whole. At most 501
// entries; a line that is not code page 932 is left out. A missing or unreadable
// file gives an empty list.
PickList readPickList(const std::string& programFolder);

// Creates an empty "kest.ini" when there is none. False when it cannot be created.
bool ensurePickListFile(const std::string& programFolder);

// Writes the first 501 entries, each in double quotes with CR LF after it. Fails, with
// the reason and the old file left as it was, when an entry holds a line break or a
// character with no code in the page, or the file cannot be written.
WriteResult writePickList(const PickList& list, const std::string& programFolder);

}  // namespace kestrova
