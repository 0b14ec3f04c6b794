// The recovery written off the window's thread: the newest request always wins.

#include "core/workspace/recovery_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "core/edit/grid_entry.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder, named from the process id, the running test's name and
// an optional suffix, and removes it with everything in it when the object goes. files() names the
// recovery files inside that folder under the key "7-1-2".
struct Folder {
    fs::path path;
    explicit Folder(const std::string& suffix = "") {
        path = fs::temp_directory_path() /
               ("kestrova-recovery-writer-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    RecoveryFiles files() const { return recoveryFilesFor(path.string(), "7-1-2"); }
};

// Sheets whose working sheet holds `legs` legs of `distance` metres, shown as `active`.
std::unique_ptr<Recovered> snapshot(int legs, double distance, int active) {
    auto r = std::make_unique<Recovered>();
    for (SurveySheet& s : r->sheets) s = makeStartSheet();
    SurveySheet& sheet = r->sheets[static_cast<std::size_t>(active)];
    applySheetDefaults(sheet.sys);
    for (int k = 0; k < legs; ++k) {
        commitEntry(sheet, {sheet.rowCount, kColAzimuth}, std::to_string(k * 7 % 360));
        commitEntry(sheet, {sheet.rowCount, kColVertical}, "0");
        commitEntry(sheet, {sheet.rowCount, kColSlope}, std::to_string(distance));
    }
    r->activeSheet = active;
    return r;
}

TEST(RecoveryWriter, TheNewestOfManyQuickRequestsIsWhatTheFilesHold) {
    Folder dir;
    RecoveryWriter writer(dir.files());
    for (int n = 1; n <= 40; ++n) writer.write(snapshot(n, 10.0 + n, n % kSheetCount));
    writer.flush();
    EXPECT_FALSE(writer.lastWriteFailed());
    const ReadResult<Recovered> read = readRecovery(dir.files());
    ASSERT_TRUE(read);
    // The same sheets written directly, as the file holds them.
    Folder direct("-direct");
    // The expected sheets are written and read back in a separate folder, so the comparison is
    // with what the file format keeps rather than with the snapshot in memory.
    const RecoveryFiles other = recoveryFilesFor(direct.path.string(), "1");
    const std::unique_ptr<Recovered> last = snapshot(40, 50.0, 0);
    ASSERT_TRUE(writeRecovery(other, last->sheets, last->activeSheet));
    const ReadResult<Recovered> expected = readRecovery(other);
    ASSERT_TRUE(expected);
    EXPECT_EQ(read.value->activeSheet, 0);
    EXPECT_TRUE(read.value->sheets == expected.value->sheets);
    EXPECT_EQ(measuredLegCount(read.value->sheets[0]), 40);
}

TEST(RecoveryWriter, RemoveAndWriteKeepTheirOrder) {
    struct Case {
        const char* name;
        bool writeLast;
    };
    // Runs both orders on a fresh folder and writer. Whichever request comes later decides whether
    // the files exist at the end.
    for (const Case c : {Case{"write then remove", false}, Case{"remove then write", true}}) {
        Folder dir;
        RecoveryWriter writer(dir.files(), 0);
        writer.write(snapshot(3, 12.5, 1));
        writer.flush();
        if (c.writeLast) {
            writer.remove();
            writer.write(snapshot(2, 8.0, 3));
        } else {
            writer.write(snapshot(2, 8.0, 3));
            writer.remove();
        }
        writer.flush();
        EXPECT_EQ(fs::exists(dir.files().sheets), c.writeLast) << c.name;
        EXPECT_EQ(fs::exists(dir.files().state), c.writeLast) << c.name;
        if (c.writeLast) {
            const ReadResult<Recovered> read = readRecovery(dir.files());
            ASSERT_TRUE(read) << c.name;
            EXPECT_EQ(read.value->activeSheet, 3) << c.name;
        }
    }
}

TEST(RecoveryWriter, ARequestStillWaitingIsWrittenBeforeTheWriterGoes) {
    Folder dir;
    {
        // A long rest keeps the second request waiting until the writer is destroyed.
        RecoveryWriter writer(dir.files(), 60'000);
        writer.write(snapshot(1, 5.0, 2));
        writer.flush();
        // Not flushed, so only the destructor can put this request in the files.
        writer.write(snapshot(4, 6.0, 5));
    }
    const ReadResult<Recovered> read = readRecovery(dir.files());
    ASSERT_TRUE(read);
    // Sheet 5 belongs to the second request; the first one used sheet 2.
    EXPECT_EQ(read.value->activeSheet, 5);
    EXPECT_EQ(measuredLegCount(read.value->sheets[5]), 4);
}

TEST(RecoveryWriter, AFolderThatCannotBeWrittenIsReportedNotFatal) {
    // A folder under /proc cannot be created, so the write fails.
    RecoveryWriter writer(recoveryFilesFor("/proc/kestrova-no-such-folder", "1"));
    writer.write(snapshot(1, 5.0, 0));
    writer.flush();
    EXPECT_TRUE(writer.lastWriteFailed());
    // done() counts the request even though its write failed.
    EXPECT_EQ(writer.done(), 1u);
}

}  // namespace
}  // namespace kestrova
