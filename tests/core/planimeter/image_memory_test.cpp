// How much memory a background picture may take, from the limits the process runs under.

#include "core/planimeter/image_memory.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

constexpr std::uint64_t kMb = 1024 * 1024;
constexpr std::uint64_t kGb = 1024 * kMb;

// Across these cases the headroom is the least of address room (limit less in use), cgroup room
// (limit less in use) and available memory, skipping absent figures. The limit is half the
// headroom in MB, kept between 16 and 16384, and 1024 when nothing is known: 3 GB gives 1536, and
// 512 GB would give 262144 but is capped.
TEST(ImageMemory, TheLeastHeadroomOfTheLimitsSetsTheLimit) {
    struct Case {
        const char* name;
        MemoryFigures figures;
        std::optional<std::uint64_t> headroom;
        int limitMb;
    };
    // In the address-limit case 3000000 KB is about 2929.7 MB, which less 600 MB leaves 2329.7,
    // and half truncates to 1164. Address use above its limit yields headroom 0 rather than a
    // wrapped unsigned value, so the limit drops to the 16 MB floor.
    const Case cases[] = {
        {"nothing known", {}, std::nullopt, 1024},
        {"only available memory", {.available = 8 * kGb}, 8 * kGb, 4096},
        // ulimit -v 3000000 on a big machine: the address space, not the machine, counts.
        {"address limit",
         {.addressLimit = 3000000 * 1024ULL, .addressInUse = 600 * kMb, .available = 60 * kGb},
         3000000 * 1024ULL - 600 * kMb,
         static_cast<int>((3000000 * 1024ULL - 600 * kMb) / 2 / kMb)},
        {"cgroup limit",
         {.cgroupLimit = 2 * kGb, .cgroupInUse = 1 * kGb, .available = 60 * kGb},
         1 * kGb,
         512},
        {"available memory least",
         {.addressLimit = 100 * kGb, .cgroupLimit = 50 * kGb, .available = 3 * kGb},
         3 * kGb,
         1536},
        {"address space used up",
         {.addressLimit = 1 * kGb, .addressInUse = 2 * kGb, .available = 60 * kGb},
         0,
         16},
        {"a huge machine", {.available = 512 * kGb}, 512 * kGb, 16384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(memoryHeadroom(c.figures), c.headroom);
        EXPECT_EQ(imageAllocationLimitMb(c.figures), c.limitMb);
    }
    // A 30000 x 30000 RGBA picture (3.6 GB decoded) does not pass under ulimit -v 3000000.
    EXPECT_LT(std::uint64_t(imageAllocationLimitMb(cases[2].figures)) * kMb,
              30000ULL * 30000ULL * 4ULL);
}

TEST(ImageMemory, FiguresAreReadFromTheKernelsFiles) {
    const char meminfo[] =
        "MemTotal:       16318428 kB\nMemFree:          401220 kB\nMemAvailable:    9512344 kB\n";
    // kilobyteField matches the whole name before the colon, so "Mem" finds neither MemTotal nor
    // MemAvailable; tabs or spaces may follow the colon, and the kB figure comes back times 1024.
    EXPECT_EQ(kilobyteField(meminfo, "MemAvailable"), 9512344ULL * 1024);
    EXPECT_EQ(kilobyteField(meminfo, "MemTotal"), 16318428ULL * 1024);
    EXPECT_EQ(kilobyteField(meminfo, "Mem"), std::nullopt);
    EXPECT_EQ(kilobyteField("VmPeak:\t  300 kB\nVmSize:\t  250 kB\n", "VmSize"), 250ULL * 1024);
    EXPECT_EQ(kilobyteField("", "VmSize"), std::nullopt);

    // An empty file, "max" and the cgroup v1 no-limit figure all read as no limit.
    EXPECT_EQ(cgroupLimitValue("max\n"), std::nullopt);
    EXPECT_EQ(cgroupLimitValue("536870912\n"), 536870912ULL);
    EXPECT_EQ(cgroupLimitValue("9223372036854771712\n"), std::nullopt);  // v1, no limit
    EXPECT_EQ(cgroupLimitValue(""), std::nullopt);

    struct Case {
        const char* name;
        const char* text;
        std::optional<std::string> folder;
        bool unified;
    };
    // A v2 "0::" line is joined under /sys/fs/cgroup and a v1 memory-controller line under
    // /sys/fs/cgroup/memory; when both appear the v1 memory line wins, and with neither there is
    // no folder.
    const Case cases[] = {
        {"v2", "0::/user.slice/app.scope\n", "/sys/fs/cgroup/user.slice/app.scope", true},
        {"v2 root", "0::/\n", "/sys/fs/cgroup", true},
        {"v1", "12:cpu,cpuacct:/a\n5:memory:/docker/abc\n1:name=systemd:/x\n",
         "/sys/fs/cgroup/memory/docker/abc", false},
        {"hybrid takes the v1 memory controller", "0::/u\n4:memory:/m\n", "/sys/fs/cgroup/memory/m",
         false},
        {"no memory controller", "3:cpu:/a\n", std::nullopt, false},
        {"empty", "", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<CgroupMemory> group = cgroupMemoryFolder(c.text);
        // Presence is asserted before the fields are read, so an absent folder is never
        // dereferenced.
        ASSERT_EQ(group.has_value(), c.folder.has_value());
        if (!group) continue;
        EXPECT_EQ(group->folder, *c.folder);
        EXPECT_EQ(group->unified, c.unified);
    }
    // This process's own figures: the machine always says what is available.
    EXPECT_TRUE(currentMemoryFigures().available.has_value());
}

}  // namespace
}  // namespace kestrova
