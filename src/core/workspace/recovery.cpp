/*
 * Keeps, finds, reads and restores the crash recovery of a running program. A run gets a unique
 * id, and recoveryFilesFor derives its three file names from it. RecoveryLock holds an exclusive
 * flock on the lock file for as long as the run lasts. writeRecovery writes the sheet-set file,
 * then its georeference sidecar, then the state file, and readRecovery checks the state file
 * before it reads the sheets. At start, abandonedRecoveries finds recoveries whose lock is free;
 * each one is then restored, moved aside by keepRecoveryAside, or removed.
 */
#include "core/workspace/recovery.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>

#include "core/files/survey_files.h"
#include "core/geo/georef_file.h"
#include "core/workspace/workspace_commands.h"

namespace kestrova {

namespace {

namespace fs = std::filesystem;

// Every recovery file starts with this prefix. Kept recoveries share it, and abandonedRecoveries
// filters them out by the characters of their id.
constexpr char kPrefix[] = "recovery-";
constexpr char kStateHeader[] = "kestrova recovery 1";
// The state file holds two short lines; anything much bigger is not one of ours.
constexpr std::size_t kMaxStateBytes = 4096;

// A damaged sidecar costs the georeferences only, never the sheets.
void readRecoveredGeorefs(const std::string& sheetsPath, Recovered& recovered) {
    const ReadResult<SheetGeoreferences> sidecar = readGeorefSidecar(sheetsPath);
    // With a readable sidecar, each sheet takes the georeference at its own index. With a damaged
    // one, every sheet is set to none.
    for (std::size_t i = 0; i < recovered.sheets.size(); ++i)
        recovered.sheets[i].georef = sidecar ? (*sidecar.value)[i] : std::nullopt;
    recovered.georefLost = !sidecar;
}

std::string folderOf(const std::string& programFolder) {
    // An empty folder stays empty, so the names become relative to the current directory. Example:
    // "/opt/k" becomes "/opt/k/".
    if (programFolder.empty() || programFolder.back() == '/') return programFolder;
    return programFolder + "/";
}

}  // namespace

RecoveryFiles recoveryFilesFor(const std::string& programFolder, const std::string& runId) {
    // Example: folder "/opt/k" and run "12-ab-cd" give "/opt/k/recovery-12-ab-cd.kws", ".state"
    // and ".lock".
    const std::string base = folderOf(programFolder) + kPrefix + runId;
    return {base + ".kws", base + ".state", base + ".lock"};
}

std::string newRecoveryRunId(long processId) {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    std::random_device random;
    std::ostringstream id;
    // Example: pid 4021 gives "4021-<hex>-<hex>". Hex output is lowercase, so the id holds only
    // digits, a-f and hyphens, which abandonedRecoveries accepts.
    id << processId << '-' << std::hex << now << '-' << random();
    return id.str();
}

std::optional<RecoveryLock> RecoveryLock::acquire(const RecoveryFiles& files) {
    // The file is created when missing, readable by its owner only. O_CLOEXEC keeps child
    // processes from inheriting the descriptor, and with it the lock.
    const int fd = ::open(files.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting; the descriptor is then
    // closed.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    return RecoveryLock(fd, files.lock);
}

RecoveryLock::RecoveryLock(RecoveryLock&& other) noexcept
    : fd_(other.fd_), path_(std::move(other.path_)) {
    // The moved-from object gives up the descriptor, so exactly one destructor closes it.
    other.fd_ = -1;
}

RecoveryLock& RecoveryLock::operator=(RecoveryLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

RecoveryLock::~RecoveryLock() {
    // Closing the descriptor releases the flock; the lock file itself stays on disk.
    if (fd_ >= 0) ::close(fd_);
}

std::array<SurveySheet, kSheetCount> sheetsAsTheyStand(const Workspace& ws) {
    std::array<SurveySheet, kSheetCount> sheets = ws.stored;
    // An out-of-range active index is clamped, so the working sheet lands in the first or the last
    // slot.
    sheets[static_cast<std::size_t>(std::clamp(ws.activeSheet, 0, kSheetCount - 1))] = ws.working;
    return sheets;
}

std::unique_ptr<Recovered> recoverySnapshot(const Workspace& ws) {
    auto snapshot = std::make_unique<Recovered>();
    snapshot->sheets = ws.stored;
    snapshot->activeSheet = std::clamp(ws.activeSheet, 0, kSheetCount - 1);
    snapshot->sheets[static_cast<std::size_t>(snapshot->activeSheet)] = ws.working;
    // The snapshot records the index as the workspace holds it; the clamped value only chose the
    // slot.
    snapshot->activeSheet = ws.activeSheet;
    return snapshot;
}

WriteResult writeRecovery(const RecoveryFiles& files, const Workspace& ws) {
    return writeRecovery(files, sheetsAsTheyStand(ws), ws.activeSheet);
}

WriteResult writeRecovery(const RecoveryFiles& files,
                          const std::array<SurveySheet, kSheetCount>& sheets, int activeSheet) {
    // Each step returns the first failure, so a failed sheet write leaves the earlier state file
    // untouched.
    if (WriteResult written = writeSheetSetFile(files.sheets, sheets); !written) return written;
    // The georeferences beside the sheets, before the state file that vouches for both.
    if (WriteResult written = writeGeorefSidecar(files.sheets, georefsOf(sheets)); !written)
        return written;
    // Example: active 3 gives "kestrova recovery 1\nactive 3\n".
    const std::string state =
        std::string(kStateHeader) + "\nactive " + std::to_string(activeSheet) + "\n";
    return writeFileAtomically(files.state, state);
}

ReadResult<Recovered> readRecovery(const RecoveryFiles& files) {
    ReadResult<Recovered> result;
    auto fail = [&](FileError error) {
        result.error = error;
        return result;
    };
    // A pipe, a device or a huge file in the state file's place is refused by a look at
    // it, before any read could wait or fill the memory.
    struct stat info;
    if (::stat(files.state.c_str(), &info) != 0) return fail({FileErrorCode::CannotOpen, 0, 0});
    if (!S_ISREG(info.st_mode)) return fail({FileErrorCode::NotARegularFile, 0, 0});
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxProgramFileBytes)
        return fail({FileErrorCode::TooLarge, 0, 0});
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxStateBytes)
        return fail({FileErrorCode::BadValue, 1, 0});
    ReadResult<std::string> bytes = readFileBytes(files.state);
    if (!bytes) return fail(bytes.error);
    // The size is checked again after reading, since the file can grow between stat and read.
    if (bytes.value->size() > kMaxStateBytes) return fail({FileErrorCode::BadValue, 1, 0});
    std::istringstream in(*bytes.value);
    std::string header;
    std::string word;
    int active = -1;
    // Example: "active 3" after the header gives 3, while "active 10", a missing number or another
    // header fails.
    if (!std::getline(in, header) || header != kStateHeader || !(in >> word >> active) ||
        word != "active" || active < 0 || active >= kSheetCount)
        return fail({FileErrorCode::BadValue, 1, 0});
    // The sheets are read only once the state file has passed.
    ReadResult<std::array<SurveySheet, kSheetCount>> sheets = readSheetSetFile(files.sheets);
    if (!sheets) return fail(sheets.error);
    result.value = Recovered{std::move(*sheets.value), active};
    readRecoveredGeorefs(files.sheets, *result.value);
    return result;
}

void restoreRecovery(Workspace& ws, const Recovered& recovered, const std::string& programFolder) {
    // The index is clamped so it cannot pick a sheet beyond the array. The shown sheet and the
    // held sheet both take it.
    const int active = std::clamp(recovered.activeSheet, 0, kSheetCount - 1);
    ws.activeSheet = ws.heldSheet = active;
    openSheetSet(ws, recovered.sheets[static_cast<std::size_t>(active)].fileName, recovered.sheets,
                 programFolder);
}

std::vector<RecoveryFiles> abandonedRecoveries(const std::string& programFolder) {
    std::vector<std::pair<fs::file_time_type, RecoveryFiles>> found;
    std::error_code ec;
    const std::string folder = folderOf(programFolder);
    // On an unreadable or missing folder the iterator is at its end at once, and the result is
    // empty.
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(kPrefix, 0) != 0 || e.path().extension() != ".kws") continue;
        const std::size_t prefix = sizeof(kPrefix) - 1;
        // Strips the prefix and ".kws". Example: "recovery-12-ab-cd.kws" gives "12-ab-cd", while
        // "recovery-kept-…" gives an id with 'k', which fails the test below.
        const std::string id = name.substr(prefix, name.size() - prefix - 4);
        // A run's id ("<pid>" from earlier versions, "<pid>-<hex>-<hex>" now); kept
        // recoveries ("kept-…") are not offered again.
        const auto runIdChar = [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-';
        };
        if (id.empty() || !std::all_of(id.begin(), id.end(), runIdChar)) continue;
        RecoveryFiles files{folder + name, folder + kPrefix + id + ".state",
                            folder + kPrefix + id + ".lock"};
        // A lock that can be taken belongs to no running program.
        if (!RecoveryLock::acquire(files)) continue;
        // The lock taken in the test above is released at the end of that statement, when the
        // temporary closes its descriptor. The test also creates a missing lock file.
        std::error_code timeError;
        // A modification time that cannot be read comes back as the minimum time, so that recovery
        // sorts last.
        found.emplace_back(fs::last_write_time(e.path(), timeError), std::move(files));
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<RecoveryFiles> result;
    for (auto& f : found) result.push_back(std::move(f.second));
    return result;
}

std::optional<std::string> keepRecoveryAside(const RecoveryFiles& files, const std::string& stamp) {
    const std::string folder = fs::path(files.sheets).parent_path().string() + "/";
    std::string base = folder + "recovery-kept-" + stamp;
    std::error_code ec;
    // Only the ".kws" name is tested. Example: when "recovery-kept-S.kws" exists, "-2", "-3" and
    // so on are tried until one is free.
    for (int n = 2; fs::exists(base + ".kws", ec); ++n)
        base = folder + "recovery-kept-" + stamp + "-" + std::to_string(n);
    fs::rename(files.sheets, base + ".kws", ec);
    // Only the sheet-set move is checked. A failed sidecar or state rename, such as one for a file
    // that is absent, is ignored, and the lock file is removed either way.
    if (ec) return std::nullopt;
    fs::rename(georefSidecarPath(files.sheets), georefSidecarPath(base + ".kws"), ec);
    fs::rename(files.state, base + ".state", ec);
    fs::remove(files.lock, ec);
    return base + ".kws";
}

ReadResult<Recovered> readKeptRecovery(const std::string& sheetsPath) {
    // The state path swaps the extension: "x.kws" becomes "x.state". A kept recovery has no lock
    // path.
    RecoveryFiles files{sheetsPath, fs::path(sheetsPath).replace_extension(".state").string(), {}};
    std::error_code ec;
    // A dangling link also counts as present, so readRecovery reports it instead of the file being
    // taken as absent.
    if (fs::exists(files.state, ec) || fs::is_symlink(files.state, ec)) return readRecovery(files);
    ReadResult<Recovered> result;
    ReadResult<std::array<SurveySheet, kSheetCount>> sheets = readSheetSetFile(sheetsPath);
    if (!sheets) {
        result.error = sheets.error;
        return result;
    }
    result.value = Recovered{std::move(*sheets.value), 0};
    readRecoveredGeorefs(sheetsPath, *result.value);
    return result;
}

void removeRecovery(const RecoveryFiles& files, bool withLock) {
    std::error_code ec;
    // Errors are ignored, so missing files cause no failure.
    fs::remove(files.sheets, ec);
    fs::remove(georefSidecarPath(files.sheets), ec);
    fs::remove(files.state, ec);
    // With withLock false the lock file stays in place.
    if (withLock) fs::remove(files.lock, ec);
}

}  // namespace kestrova
