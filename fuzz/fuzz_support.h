#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "core/survey/numbers.h"
#include "core/survey/survey_sheet.h"

namespace kestrova::fuzz {

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A private folder for the files the path-taking readers need, made once per process
// and removed at a normal exit (a crash leaves it in TMPDIR, which the script clears).
inline const std::string& scratchFolder() {
    // Never destroyed: the exit handler that removes the folder runs after the
    // destructors of statics made before it was registered.
    static const std::string* const folder = [] {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kestrova-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        auto* made = new std::string(pattern + "/");
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(scratchFolder(), ignored);
        });
        return made;
    }();
    return *folder;
}

// Plain writes: the input must reach the reader byte for byte, and the program's own
// atomic writer is not what is under test here.
inline void writeInput(const std::string& path, std::string_view bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
        std::fclose(f) != 0) {
        std::perror(path.c_str());
        std::abort();
    }
}

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "check failed: %s\n", what.c_str());
    __builtin_trap();
}

// Stops with the first place two texts part, so the report shows the bytes at fault.
inline void requireSameText(std::string_view what, std::string_view a, std::string_view b) {
    if (a == b) return;
    const auto at = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    const std::size_t from = at > 40 ? at - 40 : 0;
    std::fprintf(stderr,
                 "%.*s differ at byte %zu (sizes %zu, %zu)\n  first:  [%.*s]\n  second: [%.*s]\n",
                 static_cast<int>(what.size()), what.data(), at, a.size(), b.size(),
                 static_cast<int>(std::min<std::size_t>(a.size() - from, 80)), a.data() + from,
                 static_cast<int>(std::min<std::size_t>(b.size() - from, 80)), b.data() + from);
    __builtin_trap();
}

// Files hold at most 15 significant digits (the BASIC Str form), so a measurement read
// with more comes back rounded: equal means equal as the file writes it.
inline bool sameInFile(double a, double b) { return a == b || numberText(a) == numberText(b); }

inline bool sameRow(const SurveyRow& x, const SurveyRow& y) {
    return sameInFile(x.azimuth, y.azimuth) && sameInFile(x.verticalAngle, y.verticalAngle) &&
           sameInFile(x.slopeDistance, y.slopeDistance) && x.fromPoint == y.fromPoint &&
           x.nextPoint == y.nextPoint && x.startLabel == y.startLabel && x.endLabel == y.endLabel &&
           sameInFile(x.radialMark, y.radialMark);
}

// Names the first field in which two sheets differ, then stops.
inline void requireSameSheet(const std::string& what, const SurveySheet& a, const SurveySheet& b) {
    if (a == b) return;
    if (a.rowCount != b.rowCount)
        fail(what + ": rowCount " + std::to_string(a.rowCount) + " vs " +
             std::to_string(b.rowCount));
    for (std::size_t k = 0; k < a.rows.size(); ++k) {
        const SurveyRow& x = a.rows[k];
        const SurveyRow& y = b.rows[k];
        if (sameRow(x, y)) continue;
        char line[512];
        std::snprintf(line, sizeof line,
                      "row %zu: {%.17g %.17g %.17g from %d next %d labels %d %d mark %.17g} vs "
                      "{%.17g %.17g %.17g from %d next %d labels %d %d mark %.17g}",
                      k, x.azimuth, x.verticalAngle, x.slopeDistance, x.fromPoint, x.nextPoint,
                      x.startLabel, x.endLabel, x.radialMark, y.azimuth, y.verticalAngle,
                      y.slopeDistance, y.fromPoint, y.nextPoint, y.startLabel, y.endLabel,
                      y.radialMark);
        fail(what + ": " + line);
    }
    for (int slot = 0; slot < kSysSlotCount; ++slot) {
        if (a.sys[slot] == b.sys[slot]) continue;
        fail(what + ": settings slot " + std::to_string(slot) + " [" + a.sys[slot].fileText() +
             "] kind " + std::to_string(static_cast<int>(a.sys[slot].kind())) + " vs [" +
             b.sys[slot].fileText() + "] kind " +
             std::to_string(static_cast<int>(b.sys[slot].kind())));
    }
    if (a.fileName != b.fileName)
        fail(what + ": fileName [" + a.fileName + "] vs [" + b.fileName + "]");
    if (!(a.view == b.view)) fail(what + ": view");
}

// What a written file can carry of a sheet read from one: the origin goes out with
// nothing measured, and rows past the count are not written, so they come back cleared.
inline SurveySheet writableSheet(SurveySheet sheet) {
    SurveySheet cleared;
    clearSheet(cleared);
    const int count = std::clamp(sheet.rowCount, 1, kPointLimit);
    for (int k = count + 1; k < kRowSlots; ++k)
        sheet.rows[static_cast<std::size_t>(k)] = cleared.rows[static_cast<std::size_t>(k)];
    SurveyRow& origin = sheet.rows[0];
    origin.azimuth = origin.verticalAngle = origin.slopeDistance = origin.radialMark = 0.0;
    return sheet;
}

}  // namespace kestrova::fuzz
