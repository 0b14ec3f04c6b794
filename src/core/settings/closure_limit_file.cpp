/*
 * Parses, loads and saves the program-wide closure limit kept in closure.ini. loadClosureLimit
 * checks only the first line, using the same parseClosureLimit a typed limit goes through. A
 * missing file keeps the default quietly, while an unreadable, empty or invalid file keeps it and
 * sets broken.
 */
#include "core/settings/closure_limit_file.h"

#include <charconv>
#include <vector>

#include "core/settings/program_folder.h"

namespace kestrova {

std::optional<std::int64_t> parseClosureLimit(std::string_view text) {
    std::string digits = trimBlanks(text);
    // Blanks are trimmed again after "1/", so " 1/ 500 " gives 500.
    if (digits.rfind("1/", 0) == 0) digits = trimBlanks(std::string_view(digits).substr(2));
    if (digits.empty() || digits.size() > 7) return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Anything after the digits, as in "300x", is refused.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (value < kSmallestClosureLimit || value > kLargestClosureLimit) return std::nullopt;
    return value;
}

ClosureLimitLoad loadClosureLimit(const std::string& programFolder) {
    ClosureLimitLoad load;
    const SupportFileLines file =
        readSupportFileLines(supportFilePath(programFolder, kClosureLimitFileName));
    // Missing leaves broken false; the other states fall through to the checks below.
    if (file.state == SupportFileLines::State::Missing) return load;
    const std::optional<std::int64_t> limit =
        file.state == SupportFileLines::State::Present && !file.lines.empty()
            ? parseClosureLimit(file.lines.front())
            : std::nullopt;
    if (limit)
        load.limit = *limit;
    else
        load.broken = true;
    return load;
}

WriteResult saveClosureLimit(std::int64_t limit, const std::string& programFolder) {
    return writeSupportFileLines(supportFilePath(programFolder, kClosureLimitFileName),
                                 {std::to_string(limit)});
}

}  // namespace kestrova
