// Saves on a full disk, over kept permissions, through links, after killed saves and
// beside another writer of the same file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "core/files/atomic_file.h"
#include "core/files/survey_files.h"
#include "core/settings/defaults_file.h"
#include "core/settings/pick_list_file.h"
#include "core/settings/placement_file.h"
#include "core/settings/program_folder.h"
#include "core/survey/survey_sheet.h"
#include "core/survey/sys_table.h"
#include "core/survey/workspace.h"
#include "core/template/template_file.h"
#include "support/test_files.h"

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

// The program's temporary files in `folder`.
std::set<std::string> temporaryNamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const std::string& name : namesIn(folder))
        if (name.find(".kestrova-tmp") != std::string::npos) names.insert(name);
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
        EXPECT_EQ(temporaryNamesIn(targetFolder), std::set<std::string>{});
        EXPECT_EQ(temporaryNamesIn(folder), std::set<std::string>{});
    }
}

// A process that holds a lock on a file, as a writer holds one on its temporary file
// while it writes, until it is ended.
class LockHolder {
public:
    explicit LockHolder(const std::string& path) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release_), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only the parent's end may stay open, so that its closing ends the wait.
            ::close(release_[1]);
            ::close(ready[0]);
            const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
            const char locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &locked, 1);
            char c;
            (void)!::read(release_[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release_[0]);
        char locked = 'n';
        EXPECT_EQ(::read(ready[0], &locked, 1), 1);
        EXPECT_EQ(locked, 'y');
        ::close(ready[0]);
    }
    ~LockHolder() {
        ::close(release_[1]);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

private:
    pid_t pid_ = -1;
    int release_[2] = {-1, -1};
};

TEST(AtomicWrite, TheNextSaveClearsWhatKilledSavesLeft) {
    const std::string folder = freshFolder("stale");
    const std::string path = folder + "plot.kes";
    writeBytes(path, kOldBytes);
    // Half files, as saves killed in their write leave them: of this target, of another
    // file of the folder, and under the name earlier versions used.
    const std::set<std::string> stale = {".plot.kes.kestrova-tmp-a1B2c3",
                                         ".plan.txt.kestrova-tmp-Zz9yX8", ".plot.kes.kestrova-tmp"};
    for (const std::string& name : stale) writeBytes(folder + name, "half a fi");
    // A writer still at work elsewhere keeps its file, and so does what is not ours.
    const std::string live = ".other.xlsx.kestrova-tmp-L1veW0";
    writeBytes(folder + live, "being written");
    const std::set<std::string> notOurs = {"plot.kes.kestrova-tmp-a1B2c3",
                                           ".plot.kes.kestrova-tmp-a1B2",
                                           ".plot.kes.kestrova-tmp-a1-B2c"};
    for (const std::string& name : notOurs) writeBytes(folder + name, "a user's file");
    // A link in such a name is no file of ours: it stays, and is never written through.
    const std::string elsewhere = folder + "elsewhere";
    writeBytes(elsewhere, kOldBytes);
    fs::create_symlink(elsewhere, folder + ".plot.kes.kestrova-tmp-L1nk00");

    std::set<std::string> expected = notOurs;
    expected.insert({"plot.kes", live, "elsewhere", ".plot.kes.kestrova-tmp-L1nk00"});
    {
        LockHolder writer(folder + live);
        ASSERT_TRUE(writeFileAtomically(path, "new"));
        EXPECT_EQ(bytesOf(path), "new");
        EXPECT_EQ(bytesOf(elsewhere), kOldBytes);
        EXPECT_EQ(namesIn(folder), expected);
    }
    // Once its writer is gone, a failed save clears it too.
    {
        FullDisk full(0);
        EXPECT_FALSE(writeFileAtomically(path, "newest"));
    }
    EXPECT_EQ(bytesOf(path), "new");
    expected.erase(live);
    EXPECT_EQ(namesIn(folder), expected);
}

// Made with the umask as it is; open to nobody but its owner until it is complete.
TEST(AtomicWrite, TemporaryFileIsPrivateUntilComplete) {
    const mode_t oldMask = ::umask(022);
    struct Case {
        const char* name;
        std::optional<mode_t> oldMode;  // none: no file yet
        mode_t finalMode;
    };
    for (const Case& c : {Case{"new file", std::nullopt, 0644}, Case{"private file", 0600, 0600},
                          Case{"shared file", 0644, 0644}, Case{"read-only file", 0444, 0444}}) {
        SCOPED_TRACE(c.name);
        const std::string folder = freshFolder("private");
        const std::string path = folder + "book.xlsx";
        if (c.oldMode) {
            writeBytes(path, kOldBytes);
            ASSERT_EQ(::chmod(path.c_str(), *c.oldMode), 0);
        }
        std::optional<mode_t> whileWritten;
        WriteResult r = writeFileAtomicallyThrough(path, [&](const std::string& temporary) {
            // As a library writes its file: opened by name, truncated, filled.
            FILE* f = std::fopen(temporary.c_str(), "wb");
            if (!f) return WriteResult{"cannot open"};
            std::fputs("the whole workbook", f);
            std::fclose(f);
            struct stat info;
            if (::stat(temporary.c_str(), &info) == 0) whileWritten = info.st_mode & 07777;
            return WriteResult{};
        });
        ASSERT_TRUE(r) << r.error;
        EXPECT_EQ(whileWritten, mode_t{0600});
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, c.finalMode);
        EXPECT_EQ(bytesOf(path), "the whole workbook");
        EXPECT_EQ(temporaryNamesIn(folder), std::set<std::string>{});
    }
    ::umask(oldMask);
}

// Writers of one file at once, as two programs saving the same file: each one has a
// temporary file of its own, so each succeeds, the file is the complete bytes of one of
// them, and no temporary file stays.
TEST(AtomicWrite, ConcurrentWritersOfOneFile) {
    // Large enough that the writes overlap.
    const std::array<std::string, 2> contents = {std::string(1 << 18, 'a'),
                                                 std::string(1 << 18, 'b')};
    using Write = std::function<WriteResult(const std::string& path, const std::string& bytes)>;
    const std::array<std::pair<const char*, Write>, 2> ways = {{
        {"bytes",
         [](const std::string& p, const std::string& b) { return writeFileAtomically(p, b); }},
        {"through a file name",
         [](const std::string& p, const std::string& b) {
             return writeFileAtomicallyThrough(p, [&](const std::string& temporary) {
                 FILE* f = std::fopen(temporary.c_str(), "wb");
                 if (!f) return WriteResult{"cannot open"};
                 // In pieces, as a library writes.
                 for (std::size_t at = 0; at < b.size(); at += 4096)
                     std::fwrite(b.data() + at, 1, std::min<std::size_t>(4096, b.size() - at), f);
                 return std::fclose(f) == 0 ? WriteResult{} : WriteResult{"cannot close"};
             });
         }},
    }};
    for (const auto& [name, write] : ways) {
        SCOPED_TRACE(name);
        const std::string folder = freshFolder("race");
        const std::string path = folder + "out.txt";
        for (int pair = 0; pair < 150; ++pair) {
            SCOPED_TRACE(pair);
            std::array<WriteResult, 2> results;
            std::atomic<int> ready = 0;
            std::array<std::thread, 2> writers;
            for (std::size_t w = 0; w < 2; ++w) {
                writers[w] = std::thread([&, w] {
                    ++ready;
                    while (ready < 2) std::this_thread::yield();
                    results[w] = write(path, contents[w]);
                });
            }
            for (std::thread& t : writers) t.join();
            EXPECT_TRUE(results[0]) << results[0].error;
            EXPECT_TRUE(results[1]) << results[1].error;
            const std::string now = bytesOf(path);
            EXPECT_TRUE(now == contents[0] || now == contents[1])
                << now.size() << " bytes, not one writer's";
            EXPECT_EQ(namesIn(folder), std::set<std::string>{"out.txt"});
            if (HasFailure()) break;
        }
    }
}

// A name as long as a name may be: the temporary file's name holds its start only, cut
// between characters.
TEST(AtomicWrite, LongestNameStillSaves) {
    const std::string folder = freshFolder("long");
    std::string name;
    while (name.size() + 3 <= 250) name += "森";  // 3 bytes each
    name += ".kes";
    ASSERT_TRUE(writeFileAtomically(folder + name, "new"));
    EXPECT_EQ(bytesOf(folder + name), "new");
    EXPECT_EQ(namesIn(folder), std::set<std::string>{name});
}

// A writer that finds its temporary file gone or replaced fails and leaves the old file.
TEST(AtomicWrite, TemporaryFileTakenAwayFailsTheSave) {
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        const std::string folder = freshFolder("taken");
        const std::string path = folder + "book.xlsx";
        writeBytes(path, kOldBytes);
        WriteResult r = writeFileAtomicallyThrough(path, [&](const std::string& temporary) {
            ::unlink(temporary.c_str());
            if (replaced) writeBytes(temporary, "someone else's");
            return WriteResult{};
        });
        EXPECT_EQ(r.error, kTemporaryFileLost);
        EXPECT_EQ(bytesOf(path), kOldBytes);
        // Another's file in that name is not this writer's to remove.
        EXPECT_EQ(temporaryNamesIn(folder).size(), replaced ? 1u : 0u);
    }
}

}  // namespace
}  // namespace kestrova
