#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/read_result.h"

namespace kestrova {

// Writes the bytes to a temporary file in the target's folder and renames it over
// the target, so a failed or interrupted save never destroys the old file.
bool writeFileAtomically(const std::string& path, std::string_view bytes);

// The whole file, or why not: CannotOpen, NotARegularFile (a folder, a device, a pipe;
// refused without reading or waiting) or TooLarge (over kMaxProgramFileBytes, by its
// size or by what a read finds). Every reader of a program file comes through here.
ReadResult<std::string> readFileBytes(const std::string& path);

// readFileBytes without the reason.
std::optional<std::string> readWholeFile(const std::string& path);

// Text to CP932 with CR LF line ends (the text uses "\n"), written atomically.
// False when a character has no code in the page or the write fails.
bool writeCp932TextFile(const std::string& path, std::string_view utf8Text);

// A CP932 file decoded to UTF-8, line ends kept as they are in the file.
std::optional<std::string> readCp932TextFile(const std::string& path);

}  // namespace kestrova
