/*
 * Reads and writes the pick list file, one entry per line in code page 932. Each entry is written
 * inside double quotes and read back with only the outer quotes removed. Reading and writing both
 * stop at kPickListLimit entries. ensurePickListFile creates an empty file only when none is
 * there.
 */
#include "core/settings/pick_list_file.h"

#include <optional>

#include "core/files/cp932.h"
#include "core/settings/program_folder.h"

namespace kestrova {

namespace {

// Only the outer quotes are markup: the line is the entry, so a quote typed inside
// a value needs no escaping and survives a save and a reload.
std::string entryFromLine(const std::string& line) {
    std::string content = trimBlanks(line);
    if (content.empty() || content.front() != '"') return content;
    // A lone '"' gives an empty entry. Without a closing quote only the opening one goes, so "abc
    // gives abc, and "a"b" gives a"b.
    std::size_t end =
        content.size() > 1 && content.back() == '"' ? content.size() - 1 : content.size();
    return content.substr(1, end - 1);
}

}  // namespace

PickList readPickList(const std::string& programFolder) {
    PickList list;
    SupportFileLines file = readSupportFileLines(supportFilePath(programFolder, kPickListFileName));
    for (const std::string& bytes : file.lines) {
        if (list.size() >= kPickListLimit) break;
        std::optional<std::string> line = decodeCp932(bytes);
        // A line that is not code page 932 is dropped and does not count toward the limit.
        if (line) list.push_back(entryFromLine(*line));
    }
    return list;
}

bool ensurePickListFile(const std::string& programFolder) {
    std::string path = supportFilePath(programFolder, kPickListFileName);
    switch (readSupportFileLines(path).state) {
        case SupportFileLines::State::Present:
            return true;
        case SupportFileLines::State::Missing:
            return writeSupportFileLines(path, {}).ok();
        // An existing file that cannot be read is not overwritten; the call gives false.
        case SupportFileLines::State::Unreadable:
            break;
    }
    return false;
}

WriteResult writePickList(const PickList& list, const std::string& programFolder) {
    std::vector<std::string> lines;
    // Entries past the limit are not written.
    const std::size_t count = list.size() < kPickListLimit ? list.size() : kPickListLimit;
    lines.reserve(count);
    for (std::size_t i = 0; i < count; ++i) lines.push_back('"' + list[i] + '"');
    return writeSupportFileLines(supportFilePath(programFolder, kPickListFileName), lines);
}

}  // namespace kestrova
