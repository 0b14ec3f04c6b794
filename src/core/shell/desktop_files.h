#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/atomic_file.h"

namespace kestrova {

// The desktop's side of the program: the application entry and MIME package that make
// ".kes" and ".syk" files open here, and the launcher on the user's desktop. Every text
// is a freedesktop file; nothing here runs a program.

inline constexpr const char* kSurveyMimeType = "application/x-kestrova-kes";
inline constexpr const char* kTemplateMimeType = "application/x-kestrova-syk";

// One argument of an Exec line, as a desktop entry file holds it: always quoted, with
// `"`, `` ` ``, `$` and `\` escaped inside the quotes, then the file's own string escapes
// (a backslash doubled, line breaks and tabs as \n \r \t) and `%` written `%%`, so a
// launcher hands the program back exactly this text.
std::string quoteExecArgument(std::string_view argument);

// The application entry: opens one file (`%f`) with the program.
std::string applicationEntryText(const std::string& programPath);

// The MIME package of the two file kinds, matched by their extension.
std::string mimePackageText();

// The launcher "Kestrova" on the desktop: starts the program in its program folder.
std::string desktopShortcutText(const std::string& programPath, const std::string& programFolder);

// Writes the file atomically unless it already holds exactly these bytes, so an
// unchanged file keeps its time and the caches built from it stay valid. `changed`
// says whether it was written.
struct RewriteResult {
    WriteResult write;
    bool changed = false;
};
RewriteResult rewriteIfChanged(const std::string& path, std::string_view contents);

// Where the two association files go under a data folder ($XDG_DATA_HOME).
std::string applicationEntryPath(const std::string& dataHome);
std::string mimePackagePath(const std::string& dataHome);

// The per-user data folder: $XDG_DATA_HOME when absolute, else ~/.local/share. Empty
// when there is no home either.
std::string userDataHome();

// Writes the application entry and the MIME package under `dataHome` (folders made as
// needed), each only when its content changed. Returns which of the two changed, so the
// caller refreshes only the caches that need it; failures are collected, not fatal.
struct FileTypeRegistration {
    bool entryChanged = false;
    bool mimeChanged = false;
    std::vector<std::string> failures;  // "path: reason"
};
FileTypeRegistration registerFileTypes(const std::string& dataHome, const std::string& programPath);

// Writes the launcher as "Kestrova.desktop" in `desktopFolder` (made when missing),
// replacing one that is there, and marks it executable, as desktops require of a
// launcher they trust.
WriteResult writeDesktopShortcut(const std::string& desktopFolder, const std::string& programPath,
                                 const std::string& programFolder);

}  // namespace kestrova
