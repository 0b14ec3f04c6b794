/*
 * Works out how much memory the process can still take, and from that how large a decoded
 * background picture may be. currentMemoryFigures reads the figures: the RLIMIT_AS soft limit with
 * VmSize from /proc/self/status, MemAvailable from /proc/meminfo, and the memory cgroup's limit
 * and usage in the folder cgroupMemoryFolder finds from /proc/self/cgroup. memoryHeadroom takes
 * the least room any known figure leaves, and imageAllocationLimitMb turns half of it into
 * megabytes. The parsers work on text handed to them rather than on files.
 */
#include "core/planimeter/image_memory.h"

#include <sys/resource.h>

#include <algorithm>
#include <charconv>

#include "core/files/atomic_file.h"

namespace kestrova {

namespace {

// Skips leading spaces and tabs, then reads decimal digits and ignores what follows, so "1234 kB"
// gives 1234 while "max" or an empty text gives nothing.
std::optional<std::uint64_t> leadingNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data()) return std::nullopt;
    return value;
}

// A missing or unreadable file reads as empty text, which the parsers turn into no figure.
std::string readSmallFile(const std::string& path) {
    return readWholeFile(path).value_or(std::string());
}

}  // namespace

std::optional<std::uint64_t> memoryHeadroom(const MemoryFigures& f) {
    std::optional<std::uint64_t> least;
    // Keeps the minimum of the figures taken; least stays empty when no figure is known.
    auto take = [&least](std::uint64_t room) { least = least ? std::min(*least, room) : room; };
    auto left = [](std::uint64_t limit, std::uint64_t used) {
        // Usage above its limit leaves 0 room instead of wrapping around.
        return limit > used ? limit - used : 0;
    };
    if (f.addressLimit) take(left(*f.addressLimit, f.addressInUse));
    if (f.cgroupLimit) take(left(*f.cgroupLimit, f.cgroupInUse));
    if (f.available) take(*f.available);
    return least;
}

int imageAllocationLimitMb(const MemoryFigures& figures) {
    const std::optional<std::uint64_t> room = memoryHeadroom(figures);
    if (!room) return 1024;
    // Half the room in whole MB. 3 GiB of room gives 1536; 20 MiB gives 10, which the clamp raises
    // to 16.
    const std::uint64_t halfMb = *room / 2 / (1024 * 1024);
    return static_cast<int>(std::clamp<std::uint64_t>(halfMb, 16, 16384));
}

std::optional<std::uint64_t> kilobyteField(std::string_view text, std::string_view key) {
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // The key must be followed directly by a colon, so a "VmSizeX:" line does not match
        // "VmSize".
        if (!line.starts_with(key) || line.size() <= key.size() || line[key.size()] != ':')
            continue;
        const std::optional<std::uint64_t> kb = leadingNumber(line.substr(key.size() + 1));
        // The first line with the key decides: a value there that is no number gives nothing, and
        // later lines are not searched.
        if (!kb) return std::nullopt;
        // "MemAvailable: 2048 kB" gives 2097152 bytes.
        return *kb * 1024;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> cgroupLimitValue(std::string_view text) {
    const std::optional<std::uint64_t> value = leadingNumber(text);
    // v1 says "no limit" with the largest page-aligned signed value.
    if (!value || *value >= (std::uint64_t{1} << 62)) return std::nullopt;
    return value;
}

std::optional<CgroupMemory> cgroupMemoryFolder(std::string_view procSelfCgroup,
                                               std::string_view root) {
    // A v2 entry is remembered but returned only if no line lists the memory controller.
    std::optional<CgroupMemory> unified;
    for (std::size_t start = 0; start < procSelfCgroup.size();) {
        std::size_t end = procSelfCgroup.find('\n', start);
        if (end == std::string_view::npos) end = procSelfCgroup.size();
        std::string_view line = procSelfCgroup.substr(start, end - start);
        start = end + 1;
        // "hierarchy-id:controllers:path"
        const std::size_t first = line.find(':');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        std::string_view path = line.substr(second + 1);
        // A root path becomes empty, so the folder is the root itself rather than the root plus
        // "/".
        if (path == "/") path = {};
        if (line.substr(0, first) == "0" && controllers.empty()) {
            unified = CgroupMemory{std::string(root) + std::string(path), true};
            continue;
        }
        // Splits the controllers at commas; with `<=` an empty list is still checked once.
        // "4:cpu,memory:/a" gives "/sys/fs/cgroup/memory/a".
        for (std::size_t c = 0; c <= controllers.size();) {
            std::size_t comma = controllers.find(',', c);
            if (comma == std::string_view::npos) comma = controllers.size();
            if (controllers.substr(c, comma - c) == "memory")
                return CgroupMemory{std::string(root) + "/memory" + std::string(path), false};
            c = comma + 1;
        }
    }
    return unified;
}

MemoryFigures currentMemoryFigures() {
    MemoryFigures f;
    struct rlimit limit;
    // Only a set soft limit counts; RLIM_INFINITY leaves addressLimit empty.
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        f.addressLimit = static_cast<std::uint64_t>(limit.rlim_cur);
    f.addressInUse = kilobyteField(readSmallFile("/proc/self/status"), "VmSize").value_or(0);
    f.available = kilobyteField(readSmallFile("/proc/meminfo"), "MemAvailable");
    if (std::optional<CgroupMemory> group =
            cgroupMemoryFolder(readSmallFile("/proc/self/cgroup"))) {
        const char* limitName = group->unified ? "/memory.max" : "/memory.limit_in_bytes";
        const char* usageName = group->unified ? "/memory.current" : "/memory.usage_in_bytes";
        std::string text = readSmallFile(group->folder + limitName);
        std::string folder = group->folder;
        // Inside a container the listed path may not exist: its own group is the root.
        if (text.empty()) {
            folder = group->unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory";
            text = readSmallFile(folder + limitName);
        }
        f.cgroupLimit = cgroupLimitValue(text);
        // Usage is read from the same folder the limit came from, the fallback folder included.
        f.cgroupInUse = leadingNumber(readSmallFile(folder + usageName)).value_or(0);
    }
    return f;
}

}  // namespace kestrova
