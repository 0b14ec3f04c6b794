#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>

#include "files/cp932.h"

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

// One fixed name per target: a save killed half way leaves a file the next save of the
// same file removes, instead of a new hidden file each time.
std::string temporaryFor(const std::string& target) {
    return folderOf(target) + "/." + nameOf(target) + ".kestrova-tmp";
}

// A replaced file keeps its permissions (600 stays 600); a new one gets the umask's.
// Closes `fd` and removes the temporary file when that fails.
WriteResult keepPermissions(int fd, const std::string& temporary, const std::string& target) {
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
        ::fchmod(fd, old.st_mode & 07777) != 0) {
        int error = errno;
        ::close(fd);
        return failed(error, temporary);
    }
    return {};
}

// Syncs and closes the written temporary file, then puts it in the target's place.
WriteResult finish(int fd, const std::string& temporary, const std::string& target) {
    // A full disk may show itself only when the data reach it (delayed allocation, NFS).
    if (::fsync(fd) != 0) {
        int error = errno;
        ::close(fd);
        return failed(error, temporary);
    }
    if (::close(fd) != 0) return failed(errno, temporary);
    return renameIntoPlace(temporary, target);
}

}  // namespace

std::string atomicTemporaryPath(const std::string& path) {
    return temporaryFor(resolveLinks(path));
}

void simulateFullDiskForTesting(std::optional<std::size_t> freeBytes) {
    std::lock_guard lock(fullDiskMutex);
    fullDiskFreeBytes = freeBytes;
}

WriteResult writeFileAtomically(const std::string& path, std::string_view bytes) {
    const std::string target = resolveLinks(path);
    const std::string temporary = temporaryFor(target);
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return failed(errno, "");
    // O_EXCL: never write through a link or a hard link someone put in its place.
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return failed(errno, "");
    if (WriteResult kept = keepPermissions(fd, temporary, target); !kept) return kept;

    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = writeSome(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            int error = n < 0 ? errno : EIO;
            ::close(fd);
            return failed(error, temporary);
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return finish(fd, temporary, target);
}

WriteResult writeFileAtomicallyThrough(
    const std::string& path, const std::function<WriteResult(const std::string&)>& writeTemporary) {
    const std::string target = resolveLinks(path);
    const std::string temporary = temporaryFor(target);
    if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return failed(errno, "");
    if (WriteResult written = writeTemporary(temporary); !written) {
        ::unlink(temporary.c_str());
        return written;
    }
    int fd = ::open(temporary.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return failed(errno, temporary);
    if (WriteResult kept = keepPermissions(fd, temporary, target); !kept) return kept;
    return finish(fd, temporary, target);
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
