#include "core/settings/placement_file.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/files/cp932.h"
#include "core/settings/program_folder.h"

namespace kestrova {

namespace {

constexpr int kWindowSlots = 15;  // three windows: state, top, left, width, height

}  // namespace

WindowPlacement defaultWindowPlacement() {
    WindowPlacement placement;
    std::fill_n(placement.begin(), kWindowSlots, std::string(1, '0'));
    return placement;
}

WindowPlacement loadWindowPlacement(const std::string& programFolder) {
    WindowPlacement placement = defaultWindowPlacement();
    SupportFileLines file =
        readSupportFileLines(supportFilePath(programFolder, kPlacementFileName));
    if (file.state == SupportFileLines::State::Missing) {
        // Written at once, so the file is there even if the program never closes
        // cleanly; failing to write it costs nothing but the saved positions.
        saveWindowPlacement(placement, programFolder);
        return placement;
    }
    if (file.state != SupportFileLines::State::Present) return placement;
    const std::size_t count = std::min(file.lines.size(), placement.size());
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<std::string> text = decodeCp932(file.lines[i]);
        if (text) placement[i] = trimBlanks(*text);
    }
    return placement;
}

WriteResult saveWindowPlacement(const WindowPlacement& placement,
                                const std::string& programFolder) {
    std::vector<std::string> lines(placement.begin(), placement.end());
    return writeSupportFileLines(supportFilePath(programFolder, kPlacementFileName), lines);
}

}  // namespace kestrova
