#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

// On Linux the nice value belongs to each thread, named by its thread id.
id_t currentThreadId() { return static_cast<id_t>(syscall(SYS_gettid)); }

}  // namespace

bool ThreadPriority::set(int nice, std::string* error) {
    if (setpriority(PRIO_PROCESS, currentThreadId(), nice) == 0) return true;
    if (error) *error = "setpriority(" + std::to_string(nice) + ") failed: " + std::strerror(errno);
    return false;
}

int ThreadPriority::get() {
    errno = 0;
    const int value = getpriority(PRIO_PROCESS, currentThreadId());
    return errno == 0 ? value : 0;
}

}  // namespace platform
