#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova {

// What bounds the memory this process can still get, in bytes. A limit that is not set
// is nothing; what is in use counts against its own limit only.
struct MemoryFigures {
    std::optional<std::uint64_t> addressLimit = {};  // RLIMIT_AS (ulimit -v)
    std::uint64_t addressInUse = 0;                  // the process's address space (VmSize)
    std::optional<std::uint64_t> cgroupLimit = {};   // memory.max, or v1's memory.limit_in_bytes
    std::uint64_t cgroupInUse = 0;                // memory.current, or v1's memory.usage_in_bytes
    std::optional<std::uint64_t> available = {};  // MemAvailable of /proc/meminfo
};

// The least room any of the three leaves; nothing when none is known.
std::optional<std::uint64_t> memoryHeadroom(const MemoryFigures& figures);

// The largest decoded picture, in MB, a background may take: half the headroom, as
// drawing it scaled takes more again, within 16 MB and 16 GB; 1 GB when nothing is known.
int imageAllocationLimitMb(const MemoryFigures& figures);

// A "Key:   1234 kB" line of /proc/meminfo or /proc/self/status, in bytes.
std::optional<std::uint64_t> kilobyteField(std::string_view text, std::string_view key);

// A cgroup memory limit file: "max" (v2) or v1's near-2^63 "no limit" is nothing.
std::optional<std::uint64_t> cgroupLimitValue(std::string_view text);

// The folder of this process's memory cgroup from /proc/self/cgroup, and whether it is
// the unified (v2) hierarchy; nothing when the memory controller is not listed.
struct CgroupMemory {
    std::string folder;
    bool unified = false;
};
std::optional<CgroupMemory> cgroupMemoryFolder(std::string_view procSelfCgroup,
                                               std::string_view root = "/sys/fs/cgroup");

// The figures of this process, read now.
MemoryFigures currentMemoryFigures();

}  // namespace kestrova
