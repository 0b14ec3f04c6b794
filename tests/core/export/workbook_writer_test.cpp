// The workbook file itself: its sheet XML read back with unzip, and failed writes.
#include "core/export/workbook_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "core/survey/forest_slots.h"
#include "core/survey/traverse.h"
#include "support/sheet_builder.h"
#include "support/test_files.h"

namespace kestrova {
namespace {

using testing::SheetBuilder;

// One member of the .xlsx package, as unzip prints it.
std::string member(const std::string& xlsx, const std::string& name) {
    std::string text;
    FILE* p = popen(("unzip -p '" + xlsx + "' " + name + " 2>/dev/null").c_str(), "r");
    if (!p) return text;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    pclose(p);
    return text;
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// The program's temporary files in the folder of `path`.
std::size_t temporaryFilesBeside(const std::string& path) {
    std::size_t n = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        n += entry.path().filename().string().find(".kestrova-tmp") != std::string::npos;
    return n;
}

WorkbookPlan triangle(const char* remarks = "=1+1") {
    SurveySheet sheet =
        SheetBuilder().leg(90, 10, 100).leg(225, 0, 141.42).leg(0, -3.5, 100).sheet();
    sheet.sys.setText(kRemarksSlot, remarks);
    return planWorkbook(sheet, computeTraverse(sheet).value_or(TraverseResult{}));
}

TEST(WorkbookWriter, SheetXmlHoldsMergesFormatsWidthsAndPrintTitles) {
    const std::string path = testing::tempPath("layout.xlsx");
    std::vector<double> seen;
    ASSERT_TRUE(writeWorkbook(path, triangle(), [&](double v) { seen.push_back(v); }));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_EQ(seen[seen.size() - 2], 100);  // after the last leg

    const std::string sheet = member(path, "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.empty()) << "unzip must be installed";
    EXPECT_NE(sheet.find("<mergeCells count=\"21\">"), std::string::npos);
    for (int row = 2; row <= 11; ++row) {
        const std::string r = std::to_string(row);
        EXPECT_NE(sheet.find("<mergeCell ref=\"B" + r + ":D" + r + "\"/>"), std::string::npos) << r;
        EXPECT_NE(sheet.find("<mergeCell ref=\"E" + r + ":N" + r + "\"/>"), std::string::npos) << r;
    }
    EXPECT_NE(sheet.find("<mergeCell ref=\"B13:D13\"/>"), std::string::npos);
    // Excel's stored widths are the character widths plus the cell padding.
    for (const char* col : {"<col min=\"1\" max=\"1\" width=\"2.28515625\"",
                            "<col min=\"2\" max=\"2\" width=\"3.42578125\"",
                            "<col min=\"3\" max=\"3\" width=\"1.7109375\"",
                            "<col min=\"5\" max=\"5\" width=\"7.7109375\"",
                            "<col min=\"14\" max=\"14\" width=\"7.7109375\"",
                            "<col min=\"15\" max=\"15\" width=\"2.28515625\""})
        EXPECT_NE(sheet.find(col), std::string::npos) << col;
    EXPECT_NE(sheet.find("<pageMargins left=\"0.5905511811023622\" right=\"0\" "
                         "top=\"0.5905511811023622\" bottom=\"0.5905511811023622\" header=\"0\" "
                         "footer=\"0\"/>"),
              std::string::npos)
        << sheet.substr(sheet.find("<pageMargins"), 200);
    // Formulas with their values; the remark "=1+1" is a shared string, never a formula.
    EXPECT_NE(sheet.find("<c r=\"H14\" s=\""), std::string::npos);
    EXPECT_NE(sheet.find("<f>COS(F14/180*PI())*G14</f><v>98.480775301220"), std::string::npos);
    EXPECT_NE(sheet.find("<f>TAN(F16/180*PI())*H16</f>"), std::string::npos);
    EXPECT_EQ(count(sheet, "<f>"), 6u);
    EXPECT_EQ(sheet.find("<c r=\"A17\""), std::string::npos);
    EXPECT_EQ(sheet.find("<row r=\"17\""), std::string::npos);
    EXPECT_NE(sheet.find("<row r=\"13\" spans=\"2:14\" s=\""), std::string::npos);

    const std::string workbook = member(path, "xl/workbook.xml");
    EXPECT_NE(workbook.find("<sheet name=\"Sheet1\""), std::string::npos);
    EXPECT_NE(workbook.find("<definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">"
                            "Sheet1!$12:$13</definedName>"),
              std::string::npos)
        << workbook;

    const std::string styles = member(path, "xl/styles.xml");
    EXPECT_NE(styles.find("formatCode=\"0.00\""), std::string::npos);
    EXPECT_NE(styles.find("formatCode=\"0\""), std::string::npos);
    EXPECT_NE(styles.find("<alignment horizontal=\"center\" shrinkToFit=\"1\"/>"),
              std::string::npos);
    EXPECT_NE(styles.find("<alignment horizontal=\"left\"/>"), std::string::npos);
    // Every font but the default one is size 10.
    EXPECT_EQ(count(styles, "<sz val=\"11\"/>"), 1u);
    EXPECT_GE(count(styles, "<sz val=\"10\"/>"), 1u);

    const std::string strings = member(path, "xl/sharedStrings.xml");
    EXPECT_NE(strings.find("<t>=1+1</t>"), std::string::npos);
    EXPECT_NE(strings.find("<t>1/ "), std::string::npos);
    std::filesystem::remove(path);
}

// A write that fails leaves no workbook and no temporary file, and an old workbook of
// the same name as it was.
TEST(WorkbookWriter, FailedWriteLeavesNothingBehind) {
    const std::string path = testing::tempPath("failed.xlsx");
    testing::writeBytes(path, "old");
    // More than a cell holds.
    const WriteResult tooLong = writeWorkbook(path, triangle(std::string(40000, 'x').c_str()));
    EXPECT_FALSE(tooLong);
    EXPECT_NE(tooLong.error.find("32,767"), std::string::npos) << tooLong.error;
    EXPECT_TRUE(testing::bytesOf(path) == "old");
    EXPECT_EQ(temporaryFilesBeside(path), 0u);

    const WriteResult noFolder = writeWorkbook(testing::tempPath("missing/book.xlsx"), triangle());
    EXPECT_FALSE(noFolder);

    // A replaced workbook keeps the old file's permissions.
    ::chmod(path.c_str(), 0600);
    ASSERT_TRUE(writeWorkbook(path, triangle()));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(testing::bytesOf(path).substr(0, 2), "PK");
    EXPECT_EQ(temporaryFilesBeside(path), 0u);
    std::filesystem::remove(path);
}

// Typed sequences that the file format reads as character escapes get their underscore
// escaped; control characters are the library's to write, and near misses stay as typed.
TEST(WorkbookWriter, EscapeLikeSequencesAreEscaped) {
    const std::string path = testing::tempPath("escapes.xlsx");
    ASSERT_TRUE(writeWorkbook(path, triangle("a_x000D_b _x005F_ _X00e9_ _x12_ _x00G0_ _x0041")));
    const std::string strings = member(path, "xl/sharedStrings.xml");
    EXPECT_NE(strings.find("a_x005F_x000D_b _x005F_x005F_ _x005F_X00e9_ _x12_ _x00G0_ _x0041<"),
              std::string::npos)
        << strings;
    std::filesystem::remove(path);
}

// While the library fills it, the temporary workbook is its owner's alone, and the
// finished one gets the mode the old file had (a new one the umask's).
TEST(WorkbookWriter, TemporaryWorkbookIsPrivateWhileWritten) {
    const mode_t oldMask = ::umask(022);
    for (mode_t oldMode : {mode_t{0}, mode_t{0600}, mode_t{0644}}) {
        SCOPED_TRACE(oldMode);
        const std::string folder = testing::tempPath("private") + "/";
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const std::string path = folder + "book.xlsx";
        if (oldMode != 0) {
            testing::writeBytes(path, "old");
            ::chmod(path.c_str(), oldMode);
        }
        std::set<mode_t> seen;
        ASSERT_TRUE(writeWorkbook(path, triangle(), [&](double) {
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                struct stat info;
                if (entry.path().filename() != "book.xlsx" &&
                    ::stat(entry.path().c_str(), &info) == 0)
                    seen.insert(info.st_mode & 07777);
            }
        }));
        // The temporary file is there from the start, before anything is in it.
        EXPECT_EQ(seen, std::set<mode_t>{0600});
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, oldMode != 0 ? oldMode : mode_t{0644});
        EXPECT_EQ(temporaryFilesBeside(path), 0u);
        std::filesystem::remove_all(folder);
    }
    ::umask(oldMask);
}

// Two writers of one workbook at once: each has a temporary file of its own, so both
// succeed, the workbook is one writer's complete file, and no temporary file stays.
TEST(WorkbookWriter, ConcurrentWritersOfOneWorkbook) {
    const std::string path = testing::tempPath("race.xlsx");
    for (int pair = 0; pair < 40; ++pair) {
        SCOPED_TRACE(pair);
        std::array<WriteResult, 2> results;
        std::array<std::string, 2> remarks = {"first writer", "second writer"};
        {
            std::array<std::thread, 2> writers;
            std::atomic<int> ready = 0;
            for (std::size_t w = 0; w < 2; ++w) {
                writers[w] = std::thread([&, w] {
                    const WorkbookPlan plan = triangle(remarks[w].c_str());
                    ++ready;
                    while (ready < 2) std::this_thread::yield();
                    results[w] = writeWorkbook(path, plan);
                });
            }
            for (std::thread& t : writers) t.join();
        }
        EXPECT_TRUE(results[0]) << results[0].error;
        EXPECT_TRUE(results[1]) << results[1].error;
        const std::string strings = member(path, "xl/sharedStrings.xml");
        int found = 0;
        for (std::size_t w = 0; w < 2; ++w) {
            if (strings.find(remarks[w]) != std::string::npos) {
                ++found;
                EXPECT_TRUE(results[w]) << "a failed writer's workbook stands in place";
            }
        }
        EXPECT_EQ(found, 1) << strings;
        EXPECT_EQ(testing::bytesOf(path).substr(0, 2), "PK");
        EXPECT_EQ(temporaryFilesBeside(path), 0u);
        if (HasFailure()) break;
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace kestrova
