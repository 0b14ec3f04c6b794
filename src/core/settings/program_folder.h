#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/files/atomic_file.h"

namespace kestrova {

// The folder that holds the program's support files ("system.dll", "system.ini",
// "kest.ini", templates, the manual): KESTROVA_HOME when set, else
// $XDG_DATA_HOME/kestrova/, else ~/.local/share/kestrova/. Created when missing; the
// text is absolute and ends with "/". No value when the folder cannot be created.
std::optional<std::string> findProgramFolder();
// The same folder when it is there, for tools that only read it; never created.
std::optional<std::string> existingProgramFolder();

// The folder with "/" appended unless it already ends with one. An empty text stays
// empty: it names no folder, and "/" would silently mean the root.
std::string withTrailingSeparator(std::string folder);

// The path of a support file inside the program folder.
std::string supportFilePath(const std::string& programFolder, std::string_view fileName);

// A support file split into lines: CP932 bytes as stored, line ends (CR LF, LF or a
// lone CR) removed. A line end after the last line adds no empty line.
struct SupportFileLines {
    enum class State { Present, Missing, Unreadable };
    State state = State::Missing;
    std::vector<std::string> lines;
};
SupportFileLines readSupportFileLines(const std::string& path);

// Every line (UTF-8) written as CP932 with CR LF after it, atomically. Fails, with the
// old file left as it was, when a line holds a line break, a character has no code in
// the page or the file cannot be written.
WriteResult writeSupportFileLines(const std::string& path, const std::vector<std::string>& lines);

// Blanks (spaces and tabs) removed from both ends, as the settings readers take values.
std::string trimBlanks(std::string_view text);

}  // namespace kestrova
