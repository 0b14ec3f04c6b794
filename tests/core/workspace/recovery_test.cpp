// The recovery files a running program keeps, and what a later start finds of them.

#include "core/workspace/recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/edit/grid_entry.h"
#include "core/survey/sys_table.h"

namespace kestrova {
namespace {

namespace fs = std::filesystem;

struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("kestrova-recovery-" + std::to_string(::getpid()) +
                                            "-" + std::to_string(counter()++));
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    std::string folder() const { return path.string() + "/"; }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

Workspace typedWorkspace() {
    Workspace ws;
    for (SurveySheet* s : {&ws.working, &ws.stored[4]}) applySheetDefaults(s->sys);
    auto type = [](SurveySheet& s, std::initializer_list<const char*> values) {
        int col = kColAzimuth;
        for (const char* v : values) {
            commitEntry(s, {s.rowCount, col}, v);
            col = col == kColSlope ? kColAzimuth : col + 1;
        }
    };
    type(ws.working, {"10", "0", "20", "100", "0", "30"});
    type(ws.stored[4], {"45", "1", "12"});
    ws.working.fileName = "/home/u/a.kes";
    ws.stored[4].fileName = "/home/u/e.kes";
    ws.activeSheet = ws.heldSheet = 2;
    return ws;
}

TEST(Recovery, WrittenThenReadBackWholeWithTheActiveSheet) {
    TempFolder dir;
    const RecoveryFiles files = recoveryFilesFor(dir.folder(), "4242");
    EXPECT_EQ(files.sheets, dir.folder() + "recovery-4242.kws");
    const Workspace ws = typedWorkspace();
    ASSERT_TRUE(writeRecovery(files, ws));

    const ReadResult<Recovered> read = readRecovery(files);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value->activeSheet, 2);
    const SurveySheet& active = read.value->sheets[2];
    EXPECT_EQ(active.rowCount, ws.working.rowCount);
    EXPECT_EQ(active.rows[2].azimuth, 100.0);
    EXPECT_EQ(active.fileName, "/home/u/a.kes");
    EXPECT_EQ(read.value->sheets[4].rows[1].slopeDistance, 12.0);
    EXPECT_EQ(read.value->sheets[4].fileName, "/home/u/e.kes");
}

TEST(Recovery, RestoreBringsTheShownSheetBack) {
    TempFolder dir;
    const RecoveryFiles files = recoveryFilesFor(dir.folder(), "5");
    ASSERT_TRUE(writeRecovery(files, typedWorkspace()));
    const ReadResult<Recovered> read = readRecovery(files);
    ASSERT_TRUE(read);
    Workspace fresh;
    restoreRecovery(fresh, *read.value, dir.folder());
    EXPECT_EQ(fresh.activeSheet, 2);
    EXPECT_EQ(fresh.working.rowCount, 3);
    EXPECT_EQ(fresh.working.rows[2].azimuth, 100.0);
    EXPECT_EQ(fresh.working.fileName, "/home/u/a.kes");
    EXPECT_EQ(fresh.stored[4].rows[1].azimuth, 45.0);
}

TEST(Recovery, OnlyFilesOfProgramsNoLongerRunningAreOffered) {
    TempFolder dir;
    const Workspace ws = typedWorkspace();
    const RecoveryFiles running = recoveryFilesFor(dir.folder(), "100");
    const RecoveryFiles crashed = recoveryFilesFor(dir.folder(), "200");
    ASSERT_TRUE(writeRecovery(running, ws));
    ASSERT_TRUE(writeRecovery(crashed, ws));
    std::ofstream(dir.folder() + "recovery-kept-20261213-101010.kws") << "x";
    std::ofstream(dir.folder() + "recovery-x1.kws") << "x";

    std::optional<RecoveryLock> held = RecoveryLock::acquire(running);
    ASSERT_TRUE(held);
    // A second lock on the same files fails while the first is held.
    EXPECT_FALSE(RecoveryLock::acquire(running));

    const std::vector<RecoveryFiles> found = abandonedRecoveries(dir.folder());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sheets, crashed.sheets);

    held.reset();
    EXPECT_EQ(abandonedRecoveries(dir.folder()).size(), 2u);
}

// Inside a pid namespace every start is pid 2: a crashed run with this run's pid is
// still another run, and its files are offered, never taken for this run's own.
TEST(Recovery, ARunWithTheSamePidIsAnotherRun) {
    TempFolder dir;
    const Workspace ws = typedWorkspace();
    const std::string crashedId = newRecoveryRunId(2);
    const std::string ownId = newRecoveryRunId(2);
    EXPECT_NE(crashedId, ownId);
    EXPECT_EQ(crashedId.rfind("2-", 0), 0u);
    const RecoveryFiles crashed = recoveryFilesFor(dir.folder(), crashedId);
    ASSERT_TRUE(writeRecovery(crashed, ws));

    const RecoveryFiles own = recoveryFilesFor(dir.folder(), ownId);
    EXPECT_NE(own.sheets, crashed.sheets);
    std::optional<RecoveryLock> held = RecoveryLock::acquire(own);
    ASSERT_TRUE(held);
    ASSERT_TRUE(writeRecovery(own, ws));
    const std::vector<RecoveryFiles> found = abandonedRecoveries(dir.folder());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].sheets, crashed.sheets);

    // This run's clean exit removes its own files only.
    removeRecovery(own, true);
    held.reset();
    EXPECT_TRUE(std::filesystem::exists(crashed.sheets));
    EXPECT_TRUE(std::filesystem::exists(crashed.state));
}

TEST(Recovery, DamagedFilesAreRefusedAndKeptAside) {
    TempFolder dir;
    const RecoveryFiles files = recoveryFilesFor(dir.folder(), "7");
    ASSERT_TRUE(writeRecovery(files, typedWorkspace()));
    // A state file cut short, as a power cut between the two writes cannot leave
    // (the state goes last) but a broken disk can.
    std::ofstream(files.state) << "kestrova recovery 1\nactive 12\n";
    EXPECT_FALSE(readRecovery(files));
    std::ofstream(files.state) << "kestrova recovery 1\nactive 1\n";
    std::ofstream(files.sheets) << "not a sheet set";
    EXPECT_FALSE(readRecovery(files));

    const std::optional<std::string> kept = keepRecoveryAside(files, "20261213-120000");
    ASSERT_TRUE(kept);
    EXPECT_EQ(*kept, dir.folder() + "recovery-kept-20261213-120000.kws");
    EXPECT_TRUE(fs::exists(*kept));
    EXPECT_FALSE(fs::exists(files.sheets));
    EXPECT_TRUE(abandonedRecoveries(dir.folder()).empty());
    // A second one kept in the same second does not replace the first.
    ASSERT_TRUE(writeRecovery(files, typedWorkspace()));
    const std::optional<std::string> second = keepRecoveryAside(files, "20261213-120000");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *kept);
    EXPECT_TRUE(fs::exists(*kept));
}

// Something else in the state file's place is refused at once, not read: a pipe with no
// writer would wait for ever, a huge sparse file or /dev/zero would fill the memory.
// A hang ends at the test's timeout.
TEST(Recovery, AStateFileThatIsNoFileOfOursIsRefusedWithoutReadingAndKeptAside) {
    struct Case {
        const char* what;
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a 3 GB sparse file",
         [](const std::string& p) {
             std::ofstream(p) << "kestrova recovery 1\nactive 1\n";
             fs::resize_file(p, std::uintmax_t{3} << 30);
         }},
        {"a file far bigger than a state",
         [](const std::string& p) {
             std::ofstream(p) << "kestrova recovery 1\nactive 1\n" << std::string(5000, ' ');
         }},
        {"a link to /dev/zero", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        const RecoveryFiles files = recoveryFilesFor(dir.folder(), "7");
        ASSERT_TRUE(writeRecovery(files, typedWorkspace()));
        fs::remove(files.state);
        c.make(files.state);
        EXPECT_FALSE(readRecovery(files));

        const std::optional<std::string> kept = keepRecoveryAside(files, "20261213-120000");
        ASSERT_TRUE(kept);
        EXPECT_TRUE(fs::exists(*kept));
        EXPECT_TRUE(
            fs::exists(fs::symlink_status(dir.folder() + "recovery-kept-20261213-120000.state")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(files.state)));
        EXPECT_TRUE(abandonedRecoveries(dir.folder()).empty());
    }
}

// A recovery kept aside after No opens later with the sheet that was shown; a kept
// sheet set whose state file went opens on the first sheet; a damaged state is refused.
TEST(Recovery, AKeptRecoveryOpensLater) {
    TempFolder dir;
    const RecoveryFiles files = recoveryFilesFor(dir.folder(), "7");
    ASSERT_TRUE(writeRecovery(files, typedWorkspace()));
    const std::optional<std::string> kept = keepRecoveryAside(files, "20261213-120000");
    ASSERT_TRUE(kept);
    ReadResult<Recovered> read = readKeptRecovery(*kept);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value->activeSheet, 2);
    EXPECT_EQ(read.value->sheets[2].fileName, "/home/u/a.kes");
    EXPECT_EQ(measuredLegCount(read.value->sheets[4]), 1);

    fs::remove(dir.folder() + "recovery-kept-20261213-120000.state");
    read = readKeptRecovery(*kept);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.value->activeSheet, 0);
    EXPECT_EQ(read.value->sheets[2].fileName, "/home/u/a.kes");

    std::ofstream(dir.folder() + "recovery-kept-20261213-120000.state") << "active 99\n";
    EXPECT_FALSE(readKeptRecovery(*kept));
    EXPECT_FALSE(readKeptRecovery(dir.folder() + "nothing-here.kws"));
}

// Each sheet's georeference travels in a sidecar beside the recovery's sheets: written
// with them, moved aside and removed with them, and read back onto the sheets. A damaged
// sidecar costs the georeferences, never the sheets.
TEST(Recovery, TheGeoreferencesTravelWithTheRecovery) {
    TempFolder dir;
    const RecoveryFiles files = recoveryFilesFor(dir.folder(), "8");
    const std::string sidecar = files.sheets + ".georef";
    Workspace ws = typedWorkspace();
    Georeference shown;
    shown.station = 1;
    shown.latLon = {35.68, 139.70};
    shown.declination = -7.05;
    Georeference other;
    other.kind = PositionKind::PlaneXY;
    other.planeXY = {-35000.5, 12000.25};
    other.north = NorthReference::True;
    ws.working.georef = shown;  // the working sheet's, not its stored copy's
    ws.stored[2].georef = other;
    ws.stored[4].georef = other;
    ASSERT_TRUE(writeRecovery(files, ws));
    ASSERT_TRUE(fs::exists(sidecar));

    auto expectPlaced = [&](const Recovered& r) {
        for (int i = 0; i < kSheetCount; ++i) {
            SCOPED_TRACE("Sheet" + std::to_string(i + 1));
            const std::optional<Georeference> expected = i == 2   ? std::optional(shown)
                                                         : i == 4 ? std::optional(other)
                                                                  : std::nullopt;
            EXPECT_EQ(r.sheets[static_cast<std::size_t>(i)].georef, expected);
        }
        EXPECT_FALSE(r.georefLost);
    };
    ReadResult<Recovered> read = readRecovery(files);
    ASSERT_TRUE(read);
    expectPlaced(*read.value);
    Workspace fresh;
    restoreRecovery(fresh, *read.value, dir.folder());
    EXPECT_EQ(fresh.working.georef, shown);
    EXPECT_EQ(fresh.stored[4].georef, other);

    // Damaged: the sheets still come back, without georeferences.
    std::ofstream(sidecar) << "kestrova-georef 1\nsheet=3 station=x\n";
    read = readRecovery(files);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read.value->georefLost);
    EXPECT_EQ(read.value->sheets[2].rows[2].azimuth, 100.0);
    for (const SurveySheet& s : read.value->sheets) EXPECT_FALSE(s.georef);

    // Kept aside together, and read back together with or without the state file.
    ASSERT_TRUE(writeRecovery(files, ws));
    const std::optional<std::string> kept = keepRecoveryAside(files, "20261213-120000");
    ASSERT_TRUE(kept);
    EXPECT_FALSE(fs::exists(sidecar));
    EXPECT_TRUE(fs::exists(*kept + ".georef"));
    read = readKeptRecovery(*kept);
    ASSERT_TRUE(read);
    expectPlaced(*read.value);
    fs::remove(dir.folder() + "recovery-kept-20261213-120000.state");
    read = readKeptRecovery(*kept);
    ASSERT_TRUE(read);
    expectPlaced(*read.value);

    // No sheet placed: no sidecar left over from an earlier write.
    ASSERT_TRUE(writeRecovery(files, ws));
    ws.working.georef.reset();
    ws.stored[4].georef.reset();
    ASSERT_TRUE(writeRecovery(files, ws));
    EXPECT_FALSE(fs::exists(sidecar));
    ws.stored[4].georef = other;
    ASSERT_TRUE(writeRecovery(files, ws));
    removeRecovery(files, false);
    EXPECT_FALSE(fs::exists(sidecar));
}

}  // namespace
}  // namespace kestrova
