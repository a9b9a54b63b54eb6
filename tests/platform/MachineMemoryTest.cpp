/*
 * These tests check how the memory size a process may use is worked out from Linux's proc and
 * cgroup files. Each case of the first test writes a small tree of such files into a fresh
 * temporary folder and passes that folder as the root, so the answer doesn't depend on the host.
 * The second test calls the same function without a root and asks only for a plausible size, since
 * the real figure differs from machine to machine.
 */
#include "platform/MachineMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::MachineMemory;

// The 64-bit type matters: 8 * GB is 2^33 and would overflow 32 bits.
constexpr uint64_t GB = uint64_t{1} << 30;
constexpr uint64_t MB = uint64_t{1} << 20;

// A machine as its files tell it: each pair a path under the root and the
// text it holds.
struct Machine {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    uint64_t allowed;
};

// The kernel's kB is 1024 bytes, so 8388608 kB is exactly 8 * GB.
const std::string kMeminfo8 = "MemTotal:        8388608 kB\nMemFree:         4000000 kB\n";

// The smallest readable figure wins. The v1 "unlimited" number is just a huge limit, so the
// machine's 8 GB stays smaller. Zero is the answer when no figure can be read.
TEST(MachineMemoryTest, TheLeastOfTheMachineAndTheLimitsOfItsGroups) {
    const Machine machines[] = {
        {"a machine alone", {{"proc/meminfo", kMeminfo8}}, 8 * GB},
        {"cgroup v2 with no limit",
         {{"proc/meminfo", kMeminfo8},
          {"proc/self/cgroup", "0::/user.slice/player\n"},
          {"sys/fs/cgroup/user.slice/player/memory.max", "max\n"}},
         8 * GB},
        {"cgroup v2 limited to 2 GB",
         {{"proc/meminfo", kMeminfo8},
          {"proc/self/cgroup", "0::/user.slice/player\n"},
          {"sys/fs/cgroup/user.slice/player/memory.max", "2147483648\n"}},
         2 * GB},
        {"a parent group's limit holds for its children",
         {{"proc/meminfo", kMeminfo8},
          {"proc/self/cgroup", "0::/user.slice/player\n"},
          {"sys/fs/cgroup/user.slice/memory.max", "1073741824\n"},
          {"sys/fs/cgroup/user.slice/player/memory.max", "max\n"}},
         GB},
        {"a container's own root group",
         {{"proc/meminfo", kMeminfo8}, {"proc/self/cgroup", "0::/\n"}, {"sys/fs/cgroup/memory.max", "536870912\n"}},
         512 * MB},
        {"cgroup v1's memory controller",
         {{"proc/meminfo", kMeminfo8},
          {"proc/self/cgroup", "12:pids:/\n4:memory:/docker/abc\n1:name=systemd:/\n0::/\n"},
          {"sys/fs/cgroup/memory/docker/abc/memory.limit_in_bytes", "1610612736\n"}},
         1536 * MB},
        {"cgroup v1 unlimited",
         {{"proc/meminfo", kMeminfo8},
          {"proc/self/cgroup", "4:cpuacct,memory:/x\n"},
          {"sys/fs/cgroup/memory/x/memory.limit_in_bytes", "9223372036854771712\n"}},
         8 * GB},
        {"a limit above the machine",
         {{"proc/meminfo", kMeminfo8},
          {"proc/self/cgroup", "0::/big\n"},
          {"sys/fs/cgroup/big/memory.max", "68719476736\n"}},
         8 * GB},
        {"unreadable figures count as none",
         {{"proc/meminfo", "MemTotal: lots kB\n"},
          {"proc/self/cgroup", "0::/odd\nnonsense\n"},
          {"sys/fs/cgroup/odd/memory.max", "-5\n"}},
         0},
        {"nothing to read", {}, 0},
    };
    for (const Machine& machine : machines) {
        SCOPED_TRACE(machine.name);
        // A new root for each machine keeps one case's limit files from being found by the next.
        platform_test::TempFolder root;
        for (const auto& [path, text] : machine.files) {
            const fs::path file = fs::path(root.path()) / path;
            // An ofstream doesn't create missing folders, so the parents have to exist first.
            fs::create_directories(file.parent_path());
            // The temporary stream closes at the end of this statement, so the text is on disk
            // before allowedBytes reads it.
            std::ofstream(file) << text;
        }
        EXPECT_EQ(MachineMemory::allowedBytes(root.path()), machine.allowed);
    }
}

// The machine this runs on tells a size.
TEST(MachineMemoryTest, ThisMachineTellsItsMemory) {
    EXPECT_GT(MachineMemory::allowedBytes(), 64 * MB);
}

}  // namespace
