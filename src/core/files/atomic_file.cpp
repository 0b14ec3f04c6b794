#include "core/files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string_view>
#include <system_error>

#include "core/files/cp932.h"

namespace kestrova {

namespace {

std::mutex fullDiskMutex;
std::optional<std::size_t> fullDiskFreeBytes;

std::string reason(int error) { return std::system_category().message(error); }

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a save really replaces: a link is followed (to where it points even when
// nothing is there yet), so that the link itself stays.
std::string resolveLinks(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
        std::string target(PATH_MAX, '\0');
        ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        if (n <= 0) return path;
        target.resize(static_cast<std::size_t>(n));
        if (target.front() == '/')
            path = target;
        else
            path = folderOf(path) + "/" + target;
    }
    return path;
}

ssize_t writeSome(int fd, const char* p, std::size_t n) {
    {
        std::lock_guard lock(fullDiskMutex);
        if (fullDiskFreeBytes) {
            if (*fullDiskFreeBytes == 0) {
                errno = ENOSPC;
                return -1;
            }
            n = std::min(n, *fullDiskFreeBytes);
            *fullDiskFreeBytes -= n;
        }
    }
    return ::write(fd, p, n);
}

WriteResult failed(int error, const std::string& temporary) {
    if (!temporary.empty()) ::unlink(temporary.c_str());
    return {reason(error)};
}

// Renames the finished temporary file over the target and syncs the folder.
WriteResult renameIntoPlace(const std::string& temporary, const std::string& target);

constexpr std::string_view kTemporaryMark = ".kestrova-tmp";
// What mkostemp fills in.
constexpr std::size_t kUniqueLength = 6;
// A longer name cannot be made; the temporary file's name then holds the start of the
// target's name only.
constexpr std::size_t kMaxNameBytes = NAME_MAX;

// The temporary files of this process's writers that are still being written: never
// stale, even where the file system's locks are the process's own (NFS).
std::mutex liveMutex;
std::set<std::string> liveTemporaries;

// The first `limit` bytes of a UTF-8 name, not cutting a character in two.
std::string_view startOfName(std::string_view name, std::size_t limit) {
    if (name.size() <= limit) return name;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// ".NAME.kestrova-tmp-XXXXXX" beside the target, the X's for mkostemp.
std::string temporaryPattern(const std::string& target) {
    const std::size_t room = kMaxNameBytes - 1 - kTemporaryMark.size() - 1 - kUniqueLength;
    return folderOf(target) + "/." + std::string(startOfName(nameOf(target), room)) +
           std::string(kTemporaryMark) + "-" + std::string(kUniqueLength, 'X');
}

// A name this program gives its temporary files: ".NAME.kestrova-tmp-XXXXXX", or
// ".NAME.kestrova-tmp" as earlier versions named them.
bool isTemporaryName(std::string_view name) {
    if (name.size() < 2 || name.front() != '.') return false;
    if (name.ends_with(kTemporaryMark)) return name.size() > kTemporaryMark.size() + 1;
    const std::size_t tail = kTemporaryMark.size() + 1 + kUniqueLength;
    if (name.size() < tail + 2) return false;
    std::string_view end = name.substr(name.size() - tail);
    if (!end.starts_with(kTemporaryMark) || end[kTemporaryMark.size()] != '-') return false;
    for (char c : end.substr(kTemporaryMark.size() + 1))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary files in `folder` that no writer is writing any more: a killed
// save's. A writer holds a lock on its temporary file until it is renamed, and the lock
// goes with the writer's process, however it ends; a file whose lock can be taken has
// no writer. Only this user's regular files of this program's naming are touched.
void removeStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dirFd = ::dirfd(dir);
    while (const struct dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name)) continue;
        {
            std::lock_guard lock(liveMutex);
            if (liveTemporaries.count(folder + "/" + name)) continue;
        }
        const int fd = ::openat(dirFd, name.c_str(),
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened;
        struct stat named;
        // A writer that still runs keeps its lock, and a file system without locks
        // gives no answer: both are left alone.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && opened.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(opened, named))
            ::unlinkat(dirFd, name.c_str(), 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// The mode a new file gets: what the umask leaves of 0666. Read without changing the
// umask, which other threads may be creating files under.
mode_t newFileMode() {
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found) return 0666 & ~static_cast<mode_t>(mask);
    }
    static std::mutex umaskMutex;
    std::lock_guard lock(umaskMutex);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// A temporary file of this writer's alone, open and locked, open to its owner only while
// it is written; removed and unregistered when this ends without a rename.
class Temporary {
public:
    Temporary() = default;
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() { discard(); }

    // Makes the file beside `target`; the system's error when it cannot be made.
    int create(const std::string& target) {
        removeStaleTemporaries(folderOf(target));
        // A cleaner of another process may take the new file between its making and its
        // lock; then another name is made.
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string pattern = temporaryPattern(target);
            // O_EXCL, mode 600: a name no other writer has, never a link, and nobody else
            // may open it before the data are in it.
            const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (fd < 0) return errno;
            path_ = pattern;
            fd_ = fd;
            {
                std::lock_guard lock(liveMutex);
                liveTemporaries.insert(path_);
            }
            // An owner without write permission (umask 0200) could not reopen it.
            if (::fchmod(fd_, 0600) != 0) return errno;
            if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno != ENOLCK && errno != EOPNOTSUPP &&
                errno != EINVAL) {
                discard();
                continue;
            }
            if (!stillNamed()) {
                discard();
                continue;
            }
            return 0;
        }
        return EEXIST;
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

    // Whether the name still holds the file this writer made.
    bool stillNamed() const {
        struct stat opened;
        struct stat named;
        return ::fstat(fd_, &opened) == 0 && ::lstat(path_.c_str(), &named) == 0 &&
               S_ISREG(named.st_mode) && sameFile(opened, named);
    }

    // Gives the file the mode the target ends with, syncs it and puts it in the target's
    // place.
    WriteResult finish(const std::string& target) {
        struct stat old;
        const mode_t mode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)
                                ? old.st_mode & 07777
                                : newFileMode();
        if (!stillNamed()) return {kTemporaryFileLost};
        if (::fchmod(fd_, mode) != 0) return {reason(errno)};
        // A full disk may show itself only when the data reach it (delayed allocation, NFS).
        if (::fsync(fd_) != 0) return {reason(errno)};
        WriteResult renamed = renameIntoPlace(path_, target);
        if (renamed.ok() || !stillNamed()) forget();
        return renamed;
    }

private:
    // The file is no longer this writer's to remove.
    void forget() {
        std::lock_guard lock(liveMutex);
        liveTemporaries.erase(path_);
        path_.clear();
    }

    void discard() {
        if (fd_ >= 0) {
            if (!path_.empty() && stillNamed()) ::unlink(path_.c_str());
            ::close(fd_);
            fd_ = -1;
        }
        if (!path_.empty()) forget();
    }

    int fd_ = -1;
    std::string path_;
};

}  // namespace

void simulateFullDiskForTesting(std::optional<std::size_t> freeBytes) {
    std::lock_guard lock(fullDiskMutex);
    fullDiskFreeBytes = freeBytes;
}

WriteResult writeFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = resolveLinks(path);
    Temporary temporary;
    if (int error = temporary.create(target)) return {reason(error)};

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = writeSome(temporary.fd(), p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return {reason(n < 0 ? errno : EIO)};
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return temporary.finish(target);
}

WriteResult writeFileAtomicallyThrough(
    const std::string& path, const std::function<WriteResult(const std::string&)>& writeTemporary) {
    const std::string target = resolveLinks(path);
    Temporary temporary;
    if (int error = temporary.create(target)) return {reason(error)};
    // The writer opens the file by its name and truncates it: it keeps the mode and lock.
    if (WriteResult written = writeTemporary(temporary.path()); !written) return written;
    return temporary.finish(target);
}

namespace {

WriteResult renameIntoPlace(const std::string& temporary, const std::string& target) {
    if (::rename(temporary.c_str(), target.c_str()) != 0) return failed(errno, temporary);

    // The rename is only lasting once the folder is on disk too.
    const std::string folder = folderOf(target);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return {reason(errno)};
    int syncError = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    // Some file systems cannot sync a folder at all; that is no failed save.
    if (syncError != 0 && syncError != EINVAL) return {reason(syncError)};
    return {};
}

}  // namespace

ReadResult<std::string> readFileBytes(const std::string& path) {
    ReadResult<std::string> result;
    auto fail = [&](FileErrorCode code) {
        result.error = {code, 0, 0};
        return result;
    };
    // Non-blocking, so that opening a pipe with no writer does not wait for one; the
    // flag changes nothing for the regular files that are read.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return fail(FileErrorCode::CannotOpen);
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return fail(FileErrorCode::CannotOpen);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(FileErrorCode::NotARegularFile);
    }
    if (info.st_size < 0 || static_cast<std::uintmax_t>(info.st_size) > kMaxProgramFileBytes) {
        ::close(fd);
        return fail(FileErrorCode::TooLarge);
    }
    // The size is only a first guess (a file may grow, /proc files say 0): read on to
    // the end, or to one byte over the limit. One byte over the size lets the read
    // that finds the end fit unmoved.
    std::size_t guess = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 4096;
    std::string data(guess, '\0');
    std::size_t done = 0;
    std::optional<FileErrorCode> error;
    for (;;) {
        if (done > kMaxProgramFileBytes) {
            error = FileErrorCode::TooLarge;
            break;
        }
        if (done == data.size()) data.resize(std::min(data.size() * 2, kMaxProgramFileBytes + 1));
        ssize_t n = ::read(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = FileErrorCode::CannotOpen;
            break;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (error) return fail(*error);
    data.resize(done);
    result.value = std::move(data);
    return result;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    return std::move(readFileBytes(path).value);
}

WriteResult writeCp932TextFile(const std::string& path, std::string_view utf8Text) {
    std::string crlf;
    crlf.reserve(utf8Text.size() + utf8Text.size() / 8);
    for (char c : utf8Text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    auto bytes = encodeCp932(crlf);
    if (!bytes) return {kNoCodeInCp932};
    return writeFileAtomically(path, *bytes);
}

std::optional<std::string> readCp932TextFile(const std::string& path) {
    auto bytes = readWholeFile(path);
    if (!bytes) return std::nullopt;
    return decodeCp932(*bytes);
}

}  // namespace kestrova
