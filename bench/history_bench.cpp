// Undo and redo on a full sheet, and what a long history holds in memory.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/edit/edit_history.h"
#include "core/edit/grid_entry.h"
#include "core/edit/row_commands.h"
#include "core/edit/traverse_conversion.h"
#include "core/workspace/recovery.h"
#include "core/workspace/recovery_writer.h"
#include "print_fixture.h"

namespace {

using namespace kestrova;

// The heaviest step there is: a line inserted at the top of a 499-leg sheet moves
// every row. Undo then redo it, as a user pressing Ctrl+Z and Ctrl+Shift+Z.
void BM_UndoRedoFullSheetStep(benchmark::State& state) {
    SurveySheet sheet = bench::fullPageSheets()[0];
    sheet.rowCount = std::min(sheet.rowCount, kPointLimit - 1);
    EditHistory history;
    const SurveySheet before = sheet;
    insertLines(sheet, singleCell({1, kColAzimuth}));
    history.record(0, "行の挿入", before, sheet, {}, {});
    for (auto _ : state) {
        history.undo(0, sheet);
        history.redo(0, sheet);
        benchmark::DoNotOptimize(sheet.rows.data());
    }
}
BENCHMARK(BM_UndoRedoFullSheetStep)->Unit(benchmark::kMicrosecond);

// Recording a step: the compare of the whole sheet before and after.
void BM_RecordFullSheetStep(benchmark::State& state) {
    SurveySheet sheet = bench::fullPageSheets()[0];
    const SurveySheet before = sheet;
    SurveySheet after = sheet;
    after.rows[250].azimuth += 1;
    for (auto _ : state) {
        EditHistory history;
        benchmark::DoNotOptimize(history.record(0, "値の入力", before, after, {}, {}));
    }
}
BENCHMARK(BM_RecordFullSheetStep)->Unit(benchmark::kMicrosecond);

// A thousand of the heaviest steps over ten full sheets: the bytes the history keeps.
void BM_HistoryOfAThousandSteps(benchmark::State& state) {
    auto sheets = bench::fullPageSheets();
    for (SurveySheet& s : sheets) s.rowCount = std::min(s.rowCount, kPointLimit - 1);
    std::size_t bytes = 0;
    std::size_t steps = 0;
    for (auto _ : state) {
        EditHistory history;
        for (int step = 0; step < 1000; ++step) {
            SurveySheet& sheet = sheets[static_cast<std::size_t>(step % kSheetCount)];
            const SurveySheet before = sheet;
            if (step % 20 < 10)
                insertLines(sheet, singleCell({1, kColAzimuth}));
            else
                deleteLines(sheet, singleCell({1, kColAzimuth}));
            history.record(step % kSheetCount, "行の挿入", before, sheet, {}, {});
        }
        bytes = history.bytes();
        steps = history.stepCount();
    }
    state.counters["MB"] = static_cast<double>(bytes) / (1 << 20);
    state.counters["steps kept"] = static_cast<double>(steps);
}
BENCHMARK(BM_HistoryOfAThousandSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

// The recovery of ten full sheets written as a command writes it: the sheet-set file and
// the state file, each synced to the disk.
void BM_WriteRecoveryTenFullSheets(benchmark::State& state) {
    Workspace ws;
    ws.stored = bench::fullPageSheets();
    ws.working = ws.stored[0];
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kestrova-recovery-bench";
    std::filesystem::create_directories(folder);
    const RecoveryFiles files = recoveryFilesFor(folder.string(), "1");
    for (auto _ : state) {
        if (!writeRecovery(files, ws)) state.SkipWithError("the recovery was not written");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_WriteRecoveryTenFullSheets)->Unit(benchmark::kMillisecond);

std::filesystem::path benchFolder(const char* name) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// What one committed value costs the window's thread for the recovery: the copy of ten
// full sheets handed to the writer. The disk is the writer's thread's.
void BM_RecoveryCostPerValueOnTheWindowThread(benchmark::State& state) {
    Workspace ws;
    ws.stored = bench::fullPageSheets();
    ws.working = ws.stored[0];
    const std::filesystem::path folder = benchFolder("kestrova-recovery-value-bench");
    {
        RecoveryWriter writer(recoveryFilesFor(folder.string(), "1"));
        int n = 0;
        for (auto _ : state) {
            commitEntry(ws.working, {1 + n % 400, kColSlope}, std::to_string(10 + n % 50));
            writer.write(recoverySnapshot(ws));
            ++n;
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecoveryCostPerValueOnTheWindowThread)->Unit(benchmark::kMicrosecond);

// From a committed value to its recovery on the disk, when the writer is idle.
void BM_RecoveryValueOnTheDisk(benchmark::State& state) {
    Workspace ws;
    ws.stored = bench::fullPageSheets();
    ws.working = ws.stored[0];
    const std::filesystem::path folder = benchFolder("kestrova-recovery-disk-bench");
    {
        RecoveryWriter writer(recoveryFilesFor(folder.string(), "1"), 0);
        int n = 0;
        for (auto _ : state) {
            commitEntry(ws.working, {1 + n % 400, kColSlope}, std::to_string(10 + n % 50));
            writer.write(recoverySnapshot(ws));
            writer.flush();
            ++n;
        }
        if (writer.lastWriteFailed()) state.SkipWithError("the recovery was not written");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecoveryValueOnTheDisk)->Unit(benchmark::kMillisecond);

}  // namespace
