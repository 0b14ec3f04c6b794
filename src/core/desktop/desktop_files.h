#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/files/atomic_file.h"

namespace kestrova {

// The desktop's side of the program: the application entry and MIME package that make
// ".kes" and ".syk" files open here, and the launcher on the user's desktop. Every text
// is a freedesktop file; nothing here runs a program.

inline constexpr const char* kSurveyMimeType = "application/x-kestrova-kes";
inline constexpr const char* kTemplateMimeType = "application/x-kestrova-syk";

// One argument of an Exec line, as a desktop entry file holds it: quoted only when it
// holds a reserved character (space, quotes, `$`, `\`, shell operators, control
// characters) or is empty, with `"`, `` ` ``, `$` and `\` escaped inside the quotes;
// then the file's own string escapes (a backslash doubled, line breaks and tabs as
// \n \r \t) and `%` written `%%`, so a launcher hands the program back exactly this text.
std::string quoteExecArgument(std::string_view argument);

// The program as an Exec line starts it: its quoted path, or, for a path holding `%`,
// the path handed to `sh -c 'exec "$0" "$@"'` (GLib cannot start such a path itself).
std::string execProgram(const std::string& programPath);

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

// The program an entry's Exec line starts: its first argument, with the file's string
// escapes and the quoting undone, or the program execProgram hands to the shell. Empty when the
// text has no Exec line.
std::string entryProgram(std::string_view entryText);

// The folders where installed packages keep their data files ($XDG_DATA_DIRS), from
// that variable's colon-separated value; relative parts are ignored, and an empty list
// means the usual /usr/local/share and /usr/share.
std::vector<std::string> dataDirsFrom(std::string_view list);
std::vector<std::string> systemDataDirs();

// What a start does with the per-user association files. An installed package that
// registers this very program (its entry and MIME package under a data folder, the
// entry starting this program) needs no per-user copies: they would shadow the
// package's and outlive its removal, so the ones this program wrote go, and so does an
// entry whose program is gone. Otherwise the start writes them, as a moved program
// repairs its associations.
enum class UserEntry {
    None,         // there is no per-user entry
    ThisProgram,  // it starts this program
    Other,        // it starts another program that exists
    Missing,      // its program no longer exists
};
struct UserFileTypesPlan {
    bool write = false;
    bool removeEntry = false;
    bool removeMimePackage = false;
};
UserFileTypesPlan planUserFileTypes(bool packaged, UserEntry entry, bool mimePackageIsOurs);

// Writes the launcher as "Kestrova.desktop" in `desktopFolder` (made when missing),
// replacing one that is there, and marks it executable, as desktops require of a
// launcher they trust.
WriteResult writeDesktopShortcut(const std::string& desktopFolder, const std::string& programPath,
                                 const std::string& programFolder);

}  // namespace kestrova
