// Saves on a full disk, over kept permissions, through links and after a killed save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "files/atomic_file.h"
#include "files/survey_files.h"
#include "settings/defaults_file.h"
#include "settings/pick_list_file.h"
#include "settings/placement_file.h"
#include "settings/program_folder.h"
#include "support/test_files.h"
#include "survey/survey_sheet.h"
#include "survey/sys_table.h"
#include "survey/workspace.h"
#include "template/template_file.h"

namespace kestrova {
namespace {

using testing::bytesOf;
using testing::writeBytes;
namespace fs = std::filesystem;

const std::string kOldBytes = "old contents, kept byte for byte\r\n";

// The disk is full while this lives.
class FullDisk {
public:
    explicit FullDisk(std::size_t freeBytes) { simulateFullDiskForTesting(freeBytes); }
    ~FullDisk() { simulateFullDiskForTesting(std::nullopt); }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
};

// An empty folder of the running test's own, ending in "/".
std::string freshFolder(const std::string& name) {
    const std::string folder = testing::tempPath(name) + "/";
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::set<std::string> namesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Every writer of the program, each writing its own file in `folder`.
struct Writer {
    const char* name;
    const char* fileName;
    std::function<WriteResult(const std::string& folder)> write;
};

const std::array<Writer, 9> kWriters = {{
    {"Bytes", "plain.bin",
     [](const std::string& f) { return writeFileAtomically(f + "plain.bin", "new bytes"); }},
    {"Survey", "plot.kes",
     [](const std::string& f) { return writeSurveyFile(f + "plot.kes", SurveySheet{}); }},
    {"SheetSet", "plots.kws",
     [](const std::string& f) {
         return writeSheetSetFile(f + "plots.kws", std::array<SurveySheet, kSheetCount>{});
     }},
    {"TextExport", "plot.txt",
     [](const std::string& f) { return writeTextExport(f + "plot.txt", SurveySheet{}); }},
    {"Template", "page.syk",
     [](const std::string& f) { return saveTemplate(Template{}, f + "page.syk"); }},
    {"DefaultTemplate", "basic.syk",
     [](const std::string& f) { return writeDefaultTemplate(f + "basic.syk"); }},
    {"Defaults", kDefaultsFileName,
     [](const std::string& f) { return writeProgramDefaults(SysTable{}, f); }},
    {"Placement", kPlacementFileName,
     [](const std::string& f) { return saveWindowPlacement(defaultWindowPlacement(), f); }},
    {"PickList", kPickListFileName,
     [](const std::string& f) {
         return writePickList({"R山田　太郎", "B森林"}, f);
     }},
}};

TEST(AtomicWrite, EveryWriterOnAFullDiskKeepsTheOldFileAndLeavesNothing) {
    // No room at all, and room for part of the file.
    for (std::size_t freeBytes : {std::size_t{0}, std::size_t{7}}) {
        for (const Writer& w : kWriters) {
            SCOPED_TRACE(std::string(w.name) + " with " + std::to_string(freeBytes) +
                         " bytes free");
            const std::string folder = freshFolder(w.name);
            const std::string path = folder + w.fileName;
            writeBytes(path, kOldBytes);
            {
                FullDisk full(freeBytes);
                EXPECT_EQ(w.write(folder).error, "No space left on device");
            }
            EXPECT_EQ(bytesOf(path), kOldBytes);
            EXPECT_EQ(namesIn(folder), std::set<std::string>{w.fileName});

            // With room again the same save replaces the file.
            EXPECT_TRUE(w.write(folder));
            EXPECT_NE(bytesOf(path), kOldBytes);
            EXPECT_EQ(namesIn(folder), std::set<std::string>{w.fileName});
        }
    }
}

TEST(AtomicWrite, FailureCarriesTheSystemsReason) {
    const std::string folder = freshFolder("reason");
    {
        FullDisk full(0);
        WriteResult r = writeFileAtomically(folder + "a.kes", "bytes");
        EXPECT_FALSE(r);
        EXPECT_EQ(r.error, "No space left on device");
        WriteResult text = writeCp932TextFile(folder + "a.txt", "text\n");
        EXPECT_EQ(text.error, "No space left on device");
    }
    WriteResult missing = writeFileAtomically(folder + "no/such/a.kes", "bytes");
    EXPECT_EQ(missing.error, "No such file or directory");
    WriteResult unencodable = writeCp932TextFile(folder + "b.txt", "\xF0\x9F\x8C\xB2\n");
    EXPECT_FALSE(unencodable.error.empty());
    EXPECT_EQ(namesIn(folder), std::set<std::string>{});
    EXPECT_TRUE(writeFileAtomically(folder + "a.kes", "bytes").ok());
}

TEST(AtomicWrite, ReplacedFileKeepsItsMode) {
    for (mode_t mode : {mode_t{0600}, mode_t{0640}, mode_t{0755}, mode_t{0444}}) {
        SCOPED_TRACE(mode);
        const std::string folder = freshFolder("mode");
        const std::string path = folder + "plot.kes";
        writeBytes(path, kOldBytes);
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(writeFileAtomically(path, "new"));
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
        EXPECT_EQ(bytesOf(path), "new");
    }
}

TEST(AtomicWrite, SymbolicLinkStaysAndItsTargetIsReplaced) {
    struct Case {
        const char* name;
        bool absolute;  // the link names its target by its full path
        bool dangling;  // the target is not there yet
        bool otherFolder;
    };
    for (const Case& c :
         {Case{"relative", false, false, false}, Case{"absolute", true, false, true},
          Case{"other folder", false, false, true}, Case{"dangling", false, true, false}}) {
        SCOPED_TRACE(c.name);
        const std::string folder = freshFolder("link");
        const std::string targetFolder = c.otherFolder ? folder + "real/" : folder;
        fs::create_directories(targetFolder);
        const std::string target = targetFolder + "plot.kes";
        if (!c.dangling) writeBytes(target, kOldBytes);
        const std::string linkText =
            c.absolute ? target : (c.otherFolder ? "real/plot.kes" : "plot.kes");
        const std::string link = folder + "link.kes";
        fs::create_symlink(linkText, link);

        ASSERT_TRUE(writeFileAtomically(link, "new"));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), linkText);
        EXPECT_EQ(bytesOf(target), "new");
        EXPECT_EQ(namesIn(targetFolder).count(".plot.kes.kestrova-tmp"), 0u);
        EXPECT_EQ(namesIn(folder).count(".link.kes.kestrova-tmp"), 0u);
    }
}

TEST(AtomicWrite, TheNextSaveClearsWhatAKilledSaveLeft) {
    const std::string folder = freshFolder("stale");
    const std::string path = folder + "plot.kes";
    writeBytes(path, kOldBytes);
    const std::string stale = atomicTemporaryPath(path);
    EXPECT_EQ(stale, folder + ".plot.kes.kestrova-tmp");

    // Half a file, as a save killed in its write leaves it.
    writeBytes(stale, "half a fi");
    ASSERT_TRUE(writeFileAtomically(path, "new"));
    EXPECT_EQ(bytesOf(path), "new");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"plot.kes"});

    // A link in its place is removed, never written through.
    const std::string elsewhere = folder + "elsewhere";
    writeBytes(elsewhere, kOldBytes);
    fs::create_symlink(elsewhere, stale);
    ASSERT_TRUE(writeFileAtomically(path, "newer"));
    EXPECT_EQ(bytesOf(path), "newer");
    EXPECT_EQ(bytesOf(elsewhere), kOldBytes);
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"elsewhere", "plot.kes"}));

    // A failed save clears it too.
    writeBytes(stale, "half a fi");
    {
        FullDisk full(0);
        EXPECT_FALSE(writeFileAtomically(path, "newest"));
    }
    EXPECT_EQ(bytesOf(path), "newer");
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"elsewhere", "plot.kes"}));
}

}  // namespace
}  // namespace kestrova
