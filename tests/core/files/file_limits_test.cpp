// Readers refuse what no program file can be: a device, a folder, a pipe, a file of
// many megabytes. They must say so at once, never read on until the memory runs out.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/files/atomic_file.h"
#include "core/files/survey_files.h"
#include "core/template/template_file.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// A file of `size` bytes that takes no disk space (all holes).
std::string sparseFile(const std::string& name, std::size_t size) {
    const std::string path = ::testing::TempDir() + name;
    { std::ofstream create(path, std::ios::binary); }
    EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(size)), 0) << path;
    return path;
}

// Every reader of a program file gives `code` for the path.
void expectEveryReaderRefuses(const std::string& path, FileErrorCode code) {
    auto bytes = readFileBytes(path);
    EXPECT_FALSE(bytes);
    EXPECT_EQ(bytes.error.code, code);
    EXPECT_FALSE(readWholeFile(path));
    EXPECT_FALSE(readCp932TextFile(path));
    EXPECT_EQ(readSurveyFile(path).error.code, code);
    EXPECT_EQ(readSheetSetFile(path).error.code, code);
    EXPECT_EQ(readSurveyOrSet(path).error.code, code);
    EXPECT_EQ(loadTemplate(path).error.code, code);
}

TEST(FileLimits, WhatIsNotARegularFileIsRefusedAtOnce) {
    const std::string fifo = ::testing::TempDir() + "kestrova_limits.fifo";
    fs::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        FileErrorCode code;
    };
    const Case cases[] = {
        {"/dev/zero", FileErrorCode::NotARegularFile},     // endless
        {"/dev/urandom", FileErrorCode::NotARegularFile},  // endless, and not text
        {"/dev/null", FileErrorCode::NotARegularFile},     // empty, but no file either
        {fifo, FileErrorCode::NotARegularFile},            // no writer: a read would wait
        {::testing::TempDir(), FileErrorCode::NotARegularFile},
        {::testing::TempDir() + "kestrova_no_such_file.kes", FileErrorCode::CannotOpen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        expectEveryReaderRefuses(c.path, c.code);
    }
    fs::remove(fifo);
}

TEST(FileLimits, FilesOverTheLimitAreRefusedUnread) {
    // Far over the limit: refused by its size, so quickly and without the memory.
    const std::string huge = sparseFile("kestrova_limits_huge.kes", std::size_t{1} << 40);
    expectEveryReaderRefuses(huge, FileErrorCode::TooLarge);
    fs::remove(huge);

    const std::string over = sparseFile("kestrova_limits_over.kws", kMaxProgramFileBytes + 1);
    expectEveryReaderRefuses(over, FileErrorCode::TooLarge);
    fs::remove(over);
}

TEST(FileLimits, AFileAtTheLimitIsStillRead) {
    const std::string at = sparseFile("kestrova_limits_at.bin", kMaxProgramFileBytes);
    auto bytes = readFileBytes(at);
    ASSERT_TRUE(bytes) << bytes.error.describe();
    EXPECT_EQ(bytes.value->size(), kMaxProgramFileBytes);
    EXPECT_EQ(bytes.value->find_first_not_of('\0'), std::string::npos);
    fs::remove(at);
}

TEST(FileLimits, TheLimitLeavesRoomForTheLargestRealFiles) {
    // A ten-sheet set of 500 legs is about 300 KB and a 500-item template about 21 KB.
    EXPECT_GE(kMaxProgramFileBytes, std::size_t{10} * 300 * 1024);
    const std::string full = std::string(KESTROVA_TEST_DATA) + "/template/full_500.syk";
    EXPECT_LT(fs::file_size(full) * 100, kMaxProgramFileBytes);
    EXPECT_TRUE(loadTemplate(full));
}

TEST(FileLimits, ErrorsNameTheirReason) {
    const FileError notAFile{FileErrorCode::NotARegularFile, 0, 0};
    const FileError tooLarge{FileErrorCode::TooLarge, 0, 0};
    EXPECT_EQ(notAFile.describe(), "not a regular file");
    EXPECT_EQ(tooLarge.describe(), "too large (over 16 MB) for a Kestrova file");
}

}  // namespace
}  // namespace kestrova
