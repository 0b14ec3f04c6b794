#include "core/settings/defaults_file.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/files/cp932.h"
#include "core/settings/program_folder.h"
#include "core/survey/map_style.h"
#include "core/survey/numbers.h"

namespace kestrova {

namespace {

constexpr std::size_t kOldFormLines = 15;
constexpr std::size_t kNoLiveUpdateLines = 18;
constexpr std::size_t kCurrentLines = 19;

// A line is one value; blanks around it do not count. Numbers are written with a sign
// place and a trailing blank (" 255 ", "-1 "), so a number written bare ("10.00",
// "0") was held as text and stays text: written again, the file keeps its bytes.
SysValue valueFromLine(const std::string& line) {
    std::string content = trimBlanks(line);
    std::size_t used = 0;
    double n = readLeadingNumber(content, used);
    if (!content.empty() && used == content.size() && content != line)
        return SysValue::numberFromFile(n, content);
    return SysValue::text(std::move(content));
}

void copyDefaultsSlots(SysTable& to, const SysTable& from) {
    for (int slot : kDefaultsFileSlots) to[slot] = from[slot];
}

}  // namespace

void applyDefaultsFileDefaults(SysTable& table, const std::string& programFolder) {
    applyProgramDefaults(table, programFolder);
    // The two switches have always gone into a new file as numbers (" 0 ").
    table.setNumber(44, 0);
    table.setNumber(45, 0);
}

DefaultsReadResult loadProgramDefaults(SysTable& into, const std::string& programFolder) {
    DefaultsReadResult result;
    SysTable read;
    applyDefaultsFileDefaults(read, programFolder);

    SupportFileLines file = readSupportFileLines(supportFilePath(programFolder, kDefaultsFileName));
    if (file.state == SupportFileLines::State::Missing) {
        copyDefaultsSlots(into, read);
        result.form = DefaultsFileForm::Missing;
        if (!writeProgramDefaults(read, programFolder))
            result.error = DefaultsFileError::NotWritten;
        return result;
    }

    auto fallBack = [&](DefaultsFileError error) {
        SysTable defaults;
        applyDefaultsFileDefaults(defaults, programFolder);
        copyDefaultsSlots(into, defaults);
        result.form = DefaultsFileForm::Damaged;
        result.error = error;
        return result;
    };
    if (file.state == SupportFileLines::State::Unreadable)
        return fallBack(DefaultsFileError::Unreadable);
    const std::size_t count = file.lines.size();
    result.lineCount = static_cast<int>(count);
    if (count < kOldFormLines) return fallBack(DefaultsFileError::TooFewLines);

    // Lines past the ones a form uses are never looked at, so they may hold anything.
    auto lineValue = [&](std::size_t index) -> std::optional<SysValue> {
        std::optional<std::string> text = decodeCp932(file.lines[index]);
        if (!text) return std::nullopt;
        return valueFromLine(*text);
    };
    for (std::size_t i = 0; i < kOldFormLines; ++i) {
        std::optional<SysValue> value = lineValue(i);
        if (!value) {
            result.errorLine = static_cast<int>(i) + 1;
            return fallBack(DefaultsFileError::NotCp932);
        }
        read[static_cast<int>(i)] = std::move(*value);
    }

    if (read.text(kTuikaMarkerSlot) != kTuikaMarker) {
        // An old file: its folders and switches were never stored, whatever follows.
        result.form = DefaultsFileForm::Lines15;
    } else {
        result.form =
            count >= kCurrentLines ? DefaultsFileForm::Lines19 : DefaultsFileForm::Lines18;
        if (count < kNoLiveUpdateLines) result.error = DefaultsFileError::Incomplete;
        const std::size_t used = std::min(count, kCurrentLines);
        for (std::size_t i = kOldFormLines; i < used; ++i) {
            std::optional<SysValue> value = lineValue(i);
            if (!value) {
                result.errorLine = static_cast<int>(i) + 1;
                return fallBack(DefaultsFileError::NotCp932);
            }
            read[kDefaultsFileSlots[i]] = std::move(*value);
        }
    }
    copyDefaultsSlots(into, read);
    return result;
}

DefaultsReadResult readProgramDefaults(Workspace& workspace, const std::string& programFolder) {
    SysTable defaults;
    DefaultsReadResult result = loadProgramDefaults(defaults, programFolder);
    copyDefaultsSlots(workspace.working.sys, defaults);
    for (SurveySheet& sheet : workspace.stored) copyDefaultsSlots(sheet.sys, defaults);
    // Only the working table is mended here; the stored tables keep what the file says.
    replaceMissingFolders(workspace.working.sys, programFolder);
    applySheetDefaults(workspace.working.sys);
    for (SurveySheet& sheet : workspace.stored) applySheetDefaults(sheet.sys);
    return result;
}

WriteResult writeProgramDefaults(const SysTable& table, const std::string& programFolder) {
    std::vector<std::string> lines;
    lines.reserve(kDefaultsFileSlots.size());
    for (int slot : kDefaultsFileSlots) lines.push_back(table[slot].fileText());
    return writeSupportFileLines(supportFilePath(programFolder, kDefaultsFileName), lines);
}

void replaceMissingFolders(SysTable& table, const std::string& programFolder) {
    for (int slot : {42, 43})
        if (!folderExists(table.text(slot))) table.setText(slot, programFolder);
}

}  // namespace kestrova
