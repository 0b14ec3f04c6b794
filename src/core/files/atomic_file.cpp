#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "files/cp932.h"

namespace kestrova {

bool writeFileAtomically(const std::string& path, std::string_view bytes) {
    std::string folder = ".";
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) folder = slash == 0 ? "/" : path.substr(0, slash);
    std::string tmpl = folder + "/.kestrova-save-XXXXXX";
    int fd = mkstemp(tmpl.data());
    if (fd < 0) return false;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // A new file gets the usual permissions rather than mkstemp's 0600.
    if (ok) {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(tmpl.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) std::remove(tmpl.c_str());
    return ok;
}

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

bool writeCp932TextFile(const std::string& path, std::string_view utf8Text) {
    std::string crlf;
    crlf.reserve(utf8Text.size() + utf8Text.size() / 8);
    for (char c : utf8Text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    auto bytes = encodeCp932(crlf);
    if (!bytes) return false;
    return writeFileAtomically(path, *bytes);
}

std::optional<std::string> readCp932TextFile(const std::string& path) {
    auto bytes = readWholeFile(path);
    if (!bytes) return std::nullopt;
    return decodeCp932(*bytes);
}

}  // namespace kestrova
