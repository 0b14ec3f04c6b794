#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/read_result.h"

namespace kestrova {

// How a write ended: no error text when the file was written, else the system's reason
// ("No space left on device"), ready to follow the file's name in a message.
struct WriteResult {
    std::string error;

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Reasons of the program's own: values a file cannot hold, a temporary file taken away.
inline constexpr const char* kNoCodeInCp932 = "a character has no code in code page 932";
inline constexpr const char* kLineBreakInValue = "a value holds a line break";
inline constexpr const char* kTemporaryFileLost = "the temporary file was removed or replaced";

// Writes the bytes to a temporary file of this writer's own beside the target
// (".name.kestrova-tmp-XXXXXX", made with O_EXCL and open to its owner only until it is
// complete), syncs it, renames it over the target and syncs the folder. Two writers of
// one target never share a temporary file: each leaves its complete file or reports its
// own failure. The new file gets the old file's mode (a new one the umask's); a symbolic
// link stays a link and the file it points to is replaced. On any failure the old file is
// untouched and no temporary file is left. Temporary files of writers that were killed
// are removed from the folder first.
WriteResult writeFileAtomically(const std::string& path, std::string_view bytes);

// For writers that only take a file name (a library that writes its own file): the
// writer fills the temporary file it is given (made as above; opening it by its name and
// truncating it keeps its mode), which is then synced, renamed over the target and the
// folder synced. When the writer fails, or any later step, the temporary file is removed
// and the old file is untouched.
WriteResult writeFileAtomicallyThrough(
    const std::string& path, const std::function<WriteResult(const std::string&)>& writeTemporary);

// Tests stand in for a full disk: from now on the writer's writes take `freeBytes` more
// bytes in all and then fail with ENOSPC. No value ends it.
void simulateFullDiskForTesting(std::optional<std::size_t> freeBytes);

// The whole file, or why not: CannotOpen, NotARegularFile (a folder, a device, a pipe;
// refused without reading or waiting) or TooLarge (over kMaxProgramFileBytes, by its
// size or by what a read finds). Every reader of a program file comes through here.
ReadResult<std::string> readFileBytes(const std::string& path);

// readFileBytes without the reason.
std::optional<std::string> readWholeFile(const std::string& path);

// Text to CP932 with CR LF line ends (the text uses "\n"), written atomically.
// Fails when a character has no code in the page or the write fails.
WriteResult writeCp932TextFile(const std::string& path, std::string_view utf8Text);

// A CP932 file decoded to UTF-8, line ends kept as they are in the file.
std::optional<std::string> readCp932TextFile(const std::string& path);

}  // namespace kestrova
