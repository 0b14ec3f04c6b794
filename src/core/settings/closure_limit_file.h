#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/atomic_file.h"
#include "core/survey/traverse_result.h"

namespace kestrova {

// The closure limit N of "1/N" below which a plot is shown red, warned about and
// searched for a slip. Program-wide, for offices whose rules differ from 1/300; kept
// in a file of its own in the program folder, never in survey files.
inline constexpr const char* kClosureLimitFileName = "closure.ini";
inline constexpr std::int64_t kSmallestClosureLimit = 2;
// Beyond this no compass survey closes; it also keeps N well inside 64 bits.
inline constexpr std::int64_t kLargestClosureLimit = 1000000;

// A typed limit: a whole number from 2 to 1000000, blanks around it and a leading
// "1/" allowed. No value for anything else.
std::optional<std::int64_t> parseClosureLimit(std::string_view text);

// The reason a typed limit is refused, for the user.
inline constexpr const char* kClosureLimitRule =
    "閉合の許容精度は 2 以上 1000000 以下の整数で入力してください。";

struct ClosureLimitLoad {
    std::int64_t limit = kPrecisionThreshold;
    // The file is there but cannot be read or holds no limit: 1/300 is used.
    bool broken = false;
};

// Reads "closure.ini" (one line, the N). A missing file is 1/300, as the program has
// always been; it is not written until the user picks a limit.
ClosureLimitLoad loadClosureLimit(const std::string& programFolder);

// Writes the limit atomically; on failure, with the reason, the old file stays.
WriteResult saveClosureLimit(std::int64_t limit, const std::string& programFolder);

inline constexpr const char* kBrokenClosureLimitText =
    "閉合の許容精度のファイル closure.ini を読めません。1/300 で判定します。";

}  // namespace kestrova
