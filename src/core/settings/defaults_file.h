#pragma once

#include <string>

#include "core/files/atomic_file.h"
#include "core/survey/sys_table.h"
#include "core/survey/workspace.h"

namespace kestrova {

inline constexpr const char* kDefaultsFileName = "system.dll";

// Which way the defaults were taken.
enum class DefaultsFileForm {
    Lines19,  // the current form, slots 0-14 and 42-45 (lines after 19 are ignored)
    Lines18,  // "tuika" but no live-update line: slot 45 off
    Lines15,  // line 15 is not "tuika": folders are the program folder, 44 and 45 off
    Missing,  // no file: the built-in defaults, and the file written with them
    Damaged,  // a file that cannot be used: the built-in defaults; the file is left alone
};

enum class DefaultsFileError {
    None,
    TooFewLines,  // Damaged: fewer than 15 lines
    Unreadable,   // Damaged: the file exists but cannot be read
    NotCp932,     // Damaged: a line that is not code page 932 (errorLine)
    Incomplete,   // Lines18: "tuika" with 16 or 17 lines; the missing slots took defaults
    NotWritten,   // Missing: the file could not be created in the program folder
};

struct DefaultsReadResult {
    DefaultsFileForm form = DefaultsFileForm::Missing;
    DefaultsFileError error = DefaultsFileError::None;
    int lineCount = 0;  // lines the file holds
    int errorLine = 0;  // 1-based, for NotCp932

    bool ok() const { return error == DefaultsFileError::None; }
};

// Slots 0-14 and 42-45 as they are when there is no defaults file: the values the
// file is created with.
void applyDefaultsFileDefaults(SysTable& table, const std::string& programFolder);

// Reads "system.dll" into slots 0-14 and 42-45 of `into` (nothing else is touched),
// by the 19-, 18- and 15-line forms. When the file is missing it takes the built-in
// defaults and writes the file with them; when the file cannot be used it takes the
// built-in defaults and reports why. Folders are taken as the file names them.
DefaultsReadResult loadProgramDefaults(SysTable& into, const std::string& programFolder);

// Start-up: the program defaults into the working table and all ten stored tables,
// a missing folder of slot 42 or 43 of the working table replaced by the program
// folder, and slots 16-41 of every table set to the sheet defaults.
DefaultsReadResult readProgramDefaults(Workspace& workspace, const std::string& programFolder);

// Writes the 19 lines of "system.dll" from slots 0-14, 42, 43, 44, 45 of the table,
// each as the slot's file text. On failure, with the reason, the old file stays as it
// was.
WriteResult writeProgramDefaults(const SysTable& table, const std::string& programFolder);

// Slot 42 or 43 naming no existing folder becomes the program folder.
void replaceMissingFolders(SysTable& table, const std::string& programFolder);

}  // namespace kestrova
