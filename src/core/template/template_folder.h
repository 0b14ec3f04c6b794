#pragma once

#include <string>
#include <vector>

#include "core/files/atomic_file.h"
#include "core/survey/sys_table.h"
#include "core/survey/workspace.h"

namespace kestrova {

// The folder a sheet's templates are in: its slot 43, or the program folder when that
// names no existing folder. Ends with "/".
std::string templateFolderOf(const SysTable& sys, const std::string& programFolder);

// Slot 43 of the working sheet and of every stored sheet set to the program folder when
// the working sheet's names no existing folder, so that every sheet looks in the same
// place (a sheet left pointing nowhere would load an empty template).
void repairTemplateFolder(Workspace& ws, const std::string& programFolder);

// The template a sheet prints with: its slot-15 template in its folder, else the basic
// template there. Empty when neither file exists: the default template is then used.
std::string sheetTemplatePath(const SysTable& sys, const std::string& programFolder);

// The templates of a folder for the print window's list: the "*.syk" names without
// the extension, in name order, and the one to select (the wanted name when listed,
// else "基本様式", else the first). "基本様式.syk" is written first when the folder
// has none, so the list is never empty unless that write fails (`written` says why).
struct TemplateList {
    std::vector<std::string> names;
    int selected = -1;
    WriteResult written;
};
TemplateList listTemplates(const std::string& folder, const std::string& wantedName);

}  // namespace kestrova
