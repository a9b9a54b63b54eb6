#include "platform/MachineMemory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace platform {
namespace {

// Limits at or past this mean none (v1 writes "unlimited" as a page-rounded
// 2^63 - 1).
constexpr uint64_t NO_LIMIT = uint64_t{1} << 62;
// A group's path is looked at this deep at most.
constexpr size_t MAX_GROUP_DEPTH = 64;

// The first line of a small file ("" when it cannot be read).
std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    if (in) std::getline(in, line);
    return line;
}

// A decimal count of bytes; 0 for "max", nothing or anything else.
uint64_t limitOf(const std::string& text) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (end == text.c_str()) return 0;
    return value >= NO_LIMIT ? 0 : static_cast<uint64_t>(value);
}

uint64_t least(uint64_t a, uint64_t b) {
    if (a == 0) return b;
    if (b == 0) return a;
    return std::min(a, b);
}

uint64_t memTotal(const std::string& root) {
    std::ifstream in(root + "/proc/meminfo");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("MemTotal:", 0) != 0) continue;
        std::istringstream fields(line.substr(9));
        unsigned long long kibibytes = 0;
        if (!(fields >> kibibytes) || kibibytes >= NO_LIMIT / 1024) return 0;
        return static_cast<uint64_t>(kibibytes) * 1024;
    }
    return 0;
}

// The least limit of the file `name` in the group at `group` (below `mount`)
// and in each of its parents.
uint64_t groupLimit(const std::string& mount, std::string group, const std::string& name) {
    uint64_t limit = 0;
    for (size_t depth = 0; depth < MAX_GROUP_DEPTH; ++depth) {
        while (group.size() > 1 && group.back() == '/') group.pop_back();
        const std::string folder = group == "/" || group.empty() ? mount : mount + group;
        limit = least(limit, limitOf(firstLine(folder + "/" + name)));
        if (group.empty() || group == "/") break;
        const size_t slash = group.rfind('/');
        group = slash == std::string::npos || slash == 0 ? "/" : group.substr(0, slash);
    }
    return limit;
}

bool listsMemory(const std::string& controllers) {
    std::istringstream list(controllers);
    std::string controller;
    while (std::getline(list, controller, ','))
        if (controller == "memory") return true;
    return false;
}

// The limits of the groups /proc/self/cgroup names: "0::<path>" (v2) and
// "<n>:<controllers>:<path>" with "memory" among the controllers (v1).
uint64_t cgroupLimit(const std::string& root) {
    std::ifstream in(root + "/proc/self/cgroup");
    std::string line;
    uint64_t limit = 0;
    const std::string mount = root + "/sys/fs/cgroup";
    while (std::getline(in, line)) {
        const size_t first = line.find(':');
        const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
        if (second == std::string::npos) continue;
        const std::string controllers = line.substr(first + 1, second - first - 1);
        const std::string group = line.substr(second + 1);
        if (group.empty() || group[0] != '/') continue;
        if (controllers.empty()) {
            // v2, mounted on its own or beside v1 as "unified".
            limit = least(limit, groupLimit(mount, group, "memory.max"));
            limit = least(limit, groupLimit(mount + "/unified", group, "memory.max"));
        } else if (listsMemory(controllers)) {
            limit = least(limit, groupLimit(mount + "/memory", group, "memory.limit_in_bytes"));
        }
    }
    return limit;
}

}  // namespace

uint64_t MachineMemory::allowedBytes(const std::string& root) {
    return least(memTotal(root), cgroupLimit(root));
}

}  // namespace platform
