// Preloaded into kestrova-cli by its tests: the disk under $KESTROVA_FULL_DISK (a folder
// ending in "/") has $KESTROVA_FULL_DISK_FREE bytes left (none when unset), after which
// every write there fails with ENOSPC, as on a full disk.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

bool onTheFullDisk(int fd) {
    const char* folder = std::getenv("KESTROVA_FULL_DISK");
    if (!folder || !*folder) return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char path[4096];
    ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0) return false;
    return std::string_view(path, static_cast<std::size_t>(n)).starts_with(folder);
}

std::size_t freeBytes() {
    static std::size_t left = [] {
        const char* text = std::getenv("KESTROVA_FULL_DISK_FREE");
        return text ? static_cast<std::size_t>(std::strtoull(text, nullptr, 10)) : 0;
    }();
    return left;
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    static const auto real = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    static std::size_t used = 0;
    if (size > 0 && onTheFullDisk(fd)) {
        const std::size_t room = freeBytes() > used ? freeBytes() - used : 0;
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        size = std::min(size, room);
        used += size;
    }
    return real(fd, data, size);
}
