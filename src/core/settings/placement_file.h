#pragma once

#include <array>
#include <string>

#include "core/files/atomic_file.h"

namespace kestrova {

inline constexpr const char* kPlacementFileName = "system.ini";
inline constexpr int kPlacementSlotCount = 51;

// Saved state, position and size of the main, planimeter and profile windows
// (slots 0-14, decimal texts); slots 15-50 carry nothing.
using WindowPlacement = std::array<std::string, kPlacementSlotCount>;

// Slots 0-14 "0", slots 15-50 empty: the table when there is no "system.ini".
WindowPlacement defaultWindowPlacement();

// Reads "system.ini", one slot per line, blanks at both ends ignored. A missing file
// gives the default table and is written at once. In a short file the slots with no
// line, and in a damaged file the slots whose line is not code page 932, take their
// default values; such a file is not rewritten here, since the table is saved when
// the windows close. Lines past 51 are ignored.
WindowPlacement loadWindowPlacement(const std::string& programFolder);

// Writes the 51 slots, one per line, each text verbatim. On failure, with the reason,
// the old file stays as it was.
WriteResult saveWindowPlacement(const WindowPlacement& placement, const std::string& programFolder);

}  // namespace kestrova
