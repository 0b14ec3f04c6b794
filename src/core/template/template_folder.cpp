/*
 * Finds the folder a sheet's templates live in, picks the template the sheet prints with, and
 * lists a folder's templates for the print window. Slot 43 of a sheet's system table names the
 * folder. templateFolderOf falls back to the program folder when that folder is gone, and
 * repairTemplateFolder rewrites slot 43 on every sheet in that case. listTemplates writes the
 * basic template first when it is missing, so the listing normally includes it.
 */
#include "core/template/template_folder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/print/print_layout.h"
#include "core/settings/program_folder.h"
#include "core/template/template_file.h"

namespace kestrova {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTemplateSuffix = ".syk";

bool isFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(fs::path(path), ec);
}

}  // namespace

std::string templateFolderOf(const SysTable& sys, const std::string& programFolder) {
    const std::string& folder = sys.text(43);
    return withTrailingSeparator(folderExists(folder) ? folder : programFolder);
}

void repairTemplateFolder(Workspace& ws, const std::string& programFolder) {
    // Only the working sheet's folder is checked; the stored sheets follow it even when their own
    // slot 43 names an existing folder.
    if (folderExists(ws.working.sys.text(43))) return;
    ws.working.sys.setText(43, programFolder);
    for (SurveySheet& s : ws.stored) s.sys.setText(43, programFolder);
}

std::string sheetTemplatePath(const SysTable& sys, const std::string& programFolder) {
    const std::string folder = templateFolderOf(sys, programFolder);
    const std::string own = folder + readPrintLayout(sys).templateOrBasic() + kTemplateSuffix;
    if (isFile(own)) return own;
    const std::string basic = folder + kBasicTemplateName + kTemplateSuffix;
    if (isFile(basic)) return basic;
    return {};
}

TemplateList listTemplates(const std::string& folder, const std::string& wantedName) {
    TemplateList list;
    const std::string dir = withTrailingSeparator(folder);
    const std::string basic = dir + kBasicTemplateName + kTemplateSuffix;
    // The basic template is written before the folder is read, so the new file shows in the
    // listing. A failed write is kept in `written`, and the listing still goes on.
    if (!isFile(basic)) list.written = writeDefaultTemplate(basic);

    std::error_code ec;
    for (fs::directory_iterator it(fs::path(dir), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const std::size_t suffix = std::char_traits<char>::length(kTemplateSuffix);
        // The name must be longer than the suffix, so a file named just ".syk" is skipped. The
        // comparison is case-sensitive, so "X.SYK" is not listed.
        if (name.size() <= suffix || name.compare(name.size() - suffix, suffix, kTemplateSuffix))
            continue;
        std::error_code typeError;
        // Directories ending in ".syk" are skipped, and so is an entry whose type cannot be read.
        if (!it->is_regular_file(typeError)) continue;
        list.names.push_back(name.substr(0, name.size() - suffix));
    }
    // A folder listing has no order of its own on Linux; names read best sorted.
    std::sort(list.names.begin(), list.names.end());

    auto indexOf = [&](const std::string& name) {
        auto it = std::find(list.names.begin(), list.names.end(), name);
        return it == list.names.end() ? -1 : static_cast<int>(it - list.names.begin());
    };
    // Later assignments win: first the first name, then the basic template, then the wanted name.
    // Example: names {"A", "B"}, wanted "B", no basic template: selected goes 0, stays 0, then
    // becomes 1.
    if (!list.names.empty()) list.selected = 0;
    if (int i = indexOf(kBasicTemplateName); i >= 0) list.selected = i;
    if (int i = wantedName.empty() ? -1 : indexOf(wantedName); i >= 0) list.selected = i;
    return list;
}

}  // namespace kestrova
