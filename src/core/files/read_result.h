#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace kestrova {

// The largest file any reader takes. The biggest files the program writes are far
// smaller: a ten-sheet set of 500 legs each is about 300 KB, a 500-item template about
// 21 KB, the settings files a few KB. The limit refuses a wrong choice (a disk image,
// a video) at once instead of filling the memory, with room to spare for any real file.
inline constexpr std::size_t kMaxProgramFileBytes = std::size_t{16} * 1024 * 1024;

enum class FileErrorCode {
    CannotOpen,
    NotARegularFile,  // a folder, a device such as /dev/zero, a pipe
    TooLarge,         // over kMaxProgramFileBytes: no file the program writes is that big
    BadEncoding,
    TooFewFields,
    TooManyLegs,
    BadValue,
    DamagedRows
};

// Why a file could not be read, and where (1-based; 0 when the place is unknown).
struct FileError {
    FileErrorCode code = FileErrorCode::CannotOpen;
    int line = 0;
    int field = 0;

    // A short one-line description, e.g. "line 3, field 2: not a number".
    std::string describe() const {
        std::string text;
        if (line > 0) {
            text = "line " + std::to_string(line);
            if (field > 0) text += ", field " + std::to_string(field);
            text += ": ";
        }
        switch (code) {
            case FileErrorCode::CannotOpen:
                return text + "cannot open the file";
            case FileErrorCode::NotARegularFile:
                return text + "not a regular file";
            case FileErrorCode::TooLarge:
                return text + "too large (over " +
                       std::to_string(kMaxProgramFileBytes / (1024 * 1024)) +
                       " MB) for a Kestrova file";
            case FileErrorCode::BadEncoding:
                return text + "not Shift_JIS (CP932) text";
            case FileErrorCode::TooFewFields:
                return text + "the file ends early (too few fields)";
            case FileErrorCode::TooManyLegs:
                return text + "more than 500 legs";
            case FileErrorCode::BadValue:
                return text + "not a number, or out of range";
            case FileErrorCode::DamagedRows:
                return text + "damaged row record";
        }
        return text + "unreadable";
    }
};

// A whole value, or the error that stopped the read; never half of one.
template <class T>
struct ReadResult {
    std::optional<T> value;
    FileError error;  // meaningful only when there is no value

    explicit operator bool() const { return value.has_value(); }
};

}  // namespace kestrova
