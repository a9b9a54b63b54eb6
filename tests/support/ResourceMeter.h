#pragma once

#include <time.h>

#include <cstdint>
#include <fstream>
#include <string>

namespace testsupport {

// The processor time and the growth of resident memory of this process
// from the meter's making on: CPU time of every thread (so a loaded machine
// does not count against a case, nor waiting), and the peak resident set
// (VmHWM), which the meter first lowers to the set of the moment by
// writing "5" to /proc/self/clear_refs. Where the peak cannot be lowered
// (no such file, no right to write it), hasPeak() is false and the growth
// is that of the resident set from the making to the reading, which
// misses what was taken and given back in between.
class ResourceMeter {
public:
    // Under the address sanitizer a freed block stays resident, set aside,
    // until this much has been freed after it: a budget of growth allows
    // that much more there.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr int64_t FREED_HELD_BYTES = int64_t{256} << 20;
    // A sanitized build times and sizes the sanitizer as much as the
    // player (the script engine's memory is not seen by its allocator's
    // counts there): budgets of time and memory are checked in plain builds.
    static constexpr bool SANITIZED = true;
#else
    static constexpr int64_t FREED_HELD_BYTES = 0;
    static constexpr bool SANITIZED = false;
#endif

    ResourceMeter() {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        _peakLowered = clear.good();
        _startResident = statusKiB("VmRSS:");
        _startCpu = cpuSeconds();
    }

    bool hasPeak() const { return _peakLowered; }
    // Seconds of processor time spent since the making.
    double elapsedCpuSeconds() const { return cpuSeconds() - _startCpu; }
    // How far above the resident set at the making the peak rose (or,
    // without a lowered peak, the resident set now is), in bytes.
    int64_t growthBytes() const {
        return (statusKiB(_peakLowered ? "VmHWM:" : "VmRSS:") - _startResident) * 1024;
    }

    static double cpuSeconds() { return clockSeconds(CLOCK_PROCESS_CPUTIME_ID); }
    // The calling thread's processor time in seconds: what the work on it
    // costs, whatever else the machine does.
    static double threadCpuSeconds() { return clockSeconds(CLOCK_THREAD_CPUTIME_ID); }
    // The seconds the calling thread has waited for a processor while it
    // could have run (the run queue's delay of /proc/thread-self/schedstat);
    // -1 where the kernel does not tell. The time on the clock less this is
    // the time the thread ran or waited for something else (the disk, a
    // sleep), whatever the machine's load.
    static double threadRunQueueSeconds() {
        std::ifstream stat("/proc/thread-self/schedstat");
        unsigned long long running = 0, waiting = 0;
        if (!(stat >> running >> waiting)) return -1.0;
        return static_cast<double>(waiting) / 1e9;
    }
    static double clockSeconds(clockid_t clock) {
        timespec now{};
        clock_gettime(clock, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }
    // A "Key: value kB" line of /proc/self/status; -1 when absent.
    static int64_t statusKiB(const std::string& key) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.compare(0, key.size(), key) == 0) return std::stoll(line.substr(key.size()));
        }
        return -1;
    }

private:
    bool _peakLowered = false;
    int64_t _startResident = -1;
    double _startCpu = 0.0;
};

}  // namespace testsupport
