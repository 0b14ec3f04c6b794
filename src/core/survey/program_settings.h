#pragma once

#include <string>

#include "core/survey/sys_switch.h"
#include "core/survey/sys_table.h"

namespace kestrova {

// Where every sheet keeps the program's folders and two switches; the format dialog
// keeps them equal in all ten sheets.
inline constexpr int kSurveyFolderSlot = 42;
inline constexpr int kTemplateFolderSlot = 43;
inline constexpr int kCalibratedTestPrintSlot = 44;
inline constexpr int kLiveUpdateSlot = 45;

// A sheet's slots 42-45. Folders end with the separator.
struct ProgramSettings {
    std::string surveyFolder;       // 42: where the file dialogs open
    std::string templateFolder;     // 43: where templates are looked for
    SysSwitch calibratedTestPrint;  // 44: the test print applies slots 12 and 13
    SysSwitch liveUpdate;           // 45: redraw the map after every entry

    bool operator==(const ProgramSettings&) const = default;
};

ProgramSettings readProgramSettings(const SysTable& sys);
// Writes slots 42-45 as the format dialog always has: folders as text, switches as
// numbers.
void writeProgramSettings(SysTable& sys, const ProgramSettings& settings);

}  // namespace kestrova
