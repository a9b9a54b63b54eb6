#pragma once

#include <cstdint>
#include <string>

namespace platform {

// The memory the process may take: the least of the machine's (MemTotal in
// /proc/meminfo) and the limits of the control groups it runs in, with each
// group's parents (cgroup v2 "memory.max", v1 "memory.limit_in_bytes"), as a
// container or a service manager sets them.
class MachineMemory {
public:
    // In bytes; 0 when nothing can be read. root is prefixed to /proc and
    // /sys ("" for the system's own; a test gives a folder of its own).
    static uint64_t allowedBytes(const std::string& root = "");
};

}  // namespace platform
