#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/files/atomic_file.h"
#include "core/files/read_result.h"
#include "core/survey/workspace.h"

namespace kestrova {

// What a running program keeps so that a crash or a power cut costs no typed legs: the
// ten sheets as a sheet-set file, their georeferences in its sidecar
// ("recovery-<run>.kws.georef", there only while a sheet has one) and a small state file
// beside them, in the program folder, named after the run, so that two programs never
// write over each other's.
struct RecoveryFiles {
    std::string sheets;  // "recovery-<run>.kws"
    std::string state;   // "recovery-<run>.state"
    std::string lock;    // "recovery-<run>.lock", locked while the program runs
};
RecoveryFiles recoveryFilesFor(const std::string& programFolder, const std::string& runId);

// A name for this run's recovery that no other run has: the process id alone repeats
// (every start inside a pid namespace is pid 2, and ids wrap), so the start time and a
// random number go with it: "<pid>-<microseconds, hex>-<random, hex>".
std::string newRecoveryRunId(long processId);

inline constexpr char kRecoveryQuestionText[] =
    "前回、保存されていない測量データがあります。復元しますか？";
inline constexpr char kRecoveryCaption[] = "データの復元";
// After No: where the data went, and how to get it back later (the path follows).
inline constexpr char kRecoveryKeptText[] =
    "復元しなかったデータは次のファイルに保管しました。\n"
    "ﾌｧｲﾙ → 復元データを開く… でいつでも開けます。\n\n";
// Said once at start when the program folder takes no recovery (the folder follows).
inline constexpr char kRecoveryUnwritableText[] =
    "プログラムのフォルダーに書き込めないため、作業中のデータを自動で保管できません。\n"
    "こまめに保存してください。\n\n";
// Said after a restore whose georeference sidecar was damaged.
inline constexpr char kRecoveryGeorefLostText[] =
    "復元データの位置情報を読み込めませんでした。位置情報なしで復元しました。";
// The file dialog of ファイル → 復元データを開く….
inline constexpr char kOpenRecoveryCaption[] = "復元データを開く";
inline constexpr char kKeptRecoveryPattern[] = "recovery-kept-*.kws";

// This process's claim on its recovery files: a lock on the lock file, held until the
// object goes. Nothing when the lock cannot be taken (the folder is not writable).
class RecoveryLock {
public:
    static std::optional<RecoveryLock> acquire(const RecoveryFiles& files);
    RecoveryLock(RecoveryLock&& other) noexcept;
    RecoveryLock& operator=(RecoveryLock&& other) noexcept;
    RecoveryLock(const RecoveryLock&) = delete;
    ~RecoveryLock();

private:
    RecoveryLock(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    int fd_ = -1;
    std::string path_;
};

// The ten sheets of a recovery and the one that was shown.
struct Recovered {
    std::array<SurveySheet, kSheetCount> sheets;
    int activeSheet = 0;
    bool georefLost = false;  // the georeference sidecar was damaged: the sheets have none
};

// The ten sheets as they stand (the working sheet in place of its stored copy) and
// which one is shown, written atomically. The state file goes last, so a state file
// always stands beside a whole sheet-set file.
std::array<SurveySheet, kSheetCount> sheetsAsTheyStand(const Workspace& ws);
// The same with the sheet shown, made on the heap for the recovery writer.
std::unique_ptr<Recovered> recoverySnapshot(const Workspace& ws);
WriteResult writeRecovery(const RecoveryFiles& files, const Workspace& ws);
WriteResult writeRecovery(const RecoveryFiles& files,
                          const std::array<SurveySheet, kSheetCount>& sheets, int activeSheet);

// Reads a recovery; a damaged or half-written one is an error, never part of a workspace.
// A damaged georeference sidecar is not: the sheets come back without georeferences.
ReadResult<Recovered> readRecovery(const RecoveryFiles& files);

// Puts a recovery back: the ten sheets with their names and settings, the one that was
// shown brought into the working sheet, as opening a sheet set does.
void restoreRecovery(Workspace& ws, const Recovered& recovered, const std::string& programFolder);

// Recoveries left by programs that no longer run (their lock is free), newest first.
std::vector<RecoveryFiles> abandonedRecoveries(const std::string& programFolder);

// Moves a recovery aside under a dated name ("recovery-kept-20261213-105512.kws", its
// sidecar and state file with it), so a wrong answer destroys nothing; the path of the
// kept sheet-set file, or nothing.
std::optional<std::string> keepRecoveryAside(const RecoveryFiles& files, const std::string& stamp);
// A kept recovery opened later: its sheet-set file and the state file beside it. Without
// a state file (a copy moved by hand) the first sheet is the one shown.
ReadResult<Recovered> readKeptRecovery(const std::string& sheetsPath);
// Removes a recovery's files (a clean exit, or one restored).
void removeRecovery(const RecoveryFiles& files, bool withLock);

}  // namespace kestrova
