#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

namespace testsupport {

// The process's peak resident memory (VmHWM of /proc/self/status), which
// startPeakResident sets back to the resident memory of the moment: a test
// measures what a step took at its peak, whatever it freed afterwards.
class PeakResident {
public:
    // Sets the peak back; false when the system does not allow it.
    static bool restart() {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        return clear.good();
    }
    static size_t peakBytes() { return statusBytes("VmHWM:"); }
    static size_t residentBytes() { return statusBytes("VmRSS:"); }

private:
    static size_t statusBytes(const std::string& field) {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.compare(0, field.size(), field) != 0) continue;
            std::istringstream in(line.substr(field.size()));
            size_t kilobytes = 0;
            in >> kilobytes;
            return kilobytes * 1024;
        }
        return 0;
    }
};

}  // namespace testsupport
