#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_files.h"

namespace kestrova::testing {

// Golden files hold a display list's dump (RecordingSurface::dump) or any other text
// output, byte for byte, under tests/data/. To accept a deliberate change, run the
// tests with KESTROVA_UPDATE_GOLDEN=1: each golden comparison then rewrites its file
// instead of comparing, and `git diff tests/data` shows what changed.
inline bool updatingGoldenFiles() {
    const char* v = std::getenv("KESTROVA_UPDATE_GOLDEN");
    return v && std::string(v) == "1";
}

inline std::vector<std::string> goldenLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// `actual` compared with the golden file tests/data/<relative>; a failure names the
// first line that differs and shows both versions of it.
inline ::testing::AssertionResult matchesGolden(const std::string& actual,
                                                const std::string& relative) {
    const std::string path = dataPath(relative);
    if (updatingGoldenFiles()) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeBytes(path, actual);
        if (bytesOf(path) != actual)
            return ::testing::AssertionFailure() << "cannot write " << path;
        return ::testing::AssertionSuccess() << "rewrote " << relative;
    }
    if (!std::filesystem::exists(path))
        return ::testing::AssertionFailure()
               << "no golden file " << relative << "; run with KESTROVA_UPDATE_GOLDEN=1 to make it";
    const std::string golden = bytesOf(path);
    if (golden == actual) return ::testing::AssertionSuccess();

    const std::vector<std::string> want = goldenLines(golden);
    const std::vector<std::string> got = goldenLines(actual);
    std::size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line]) ++line;
    auto shown = [](const std::vector<std::string>& lines, std::size_t i) {
        if (i >= lines.size()) return std::string("(end of text)");
        std::string quoted = "\"";
        for (char ch : lines[i]) quoted += ch == '\r' ? std::string("\\r") : std::string(1, ch);
        return quoted + "\"";
    };
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    if (line == want.size() && line == got.size())
        failure << relative << " differs only in line ends or the final newline";
    else
        failure << relative << " differs first at line " << line + 1
                << "\n  golden: " << shown(want, line) << "\n  actual: " << shown(got, line);
    failure << "\n  (" << want.size() << " lines golden, " << got.size()
            << " actual; KESTROVA_UPDATE_GOLDEN=1 rewrites the file once the change is right)";
    return failure;
}

}  // namespace kestrova::testing
