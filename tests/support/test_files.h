#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace kestrova::testing {

// A file under tests/data/, e.g. dataPath("survey/square.kes").
inline std::string dataPath(const std::string& relative) {
    return std::string(KESTROVA_TEST_DATA) + "/" + relative;
}

// A file's bytes as they are on disk (no line-end or code-page conversion).
inline std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << path;
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A scratch file of the running test's own, so that tests run side by side never share
// one.
inline std::string tempPath(const std::string& name) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return ::testing::TempDir() + "kestrova_" + info->name() + "_" + name;
}

}  // namespace kestrova::testing
