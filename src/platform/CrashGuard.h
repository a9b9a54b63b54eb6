#pragma once

#include <signal.h>

#include <memory>
#include <string>

namespace platform {

// Turns a fatal signal (SEGV, BUS, FPE, ILL, ABRT) into a text crash report
// and the exit code -999, with no shut-down. The handlers run on an
// alternate stack, so a stack overflow is reported too, and use only
// async-signal-safe calls: the report path is prepared when the guard is
// installed. One guard can be installed at a time; it is removed by
// uninstall or when the object goes.
class CrashGuard {
public:
    static constexpr int CRASH_EXIT_CODE = -999;

    CrashGuard() = default;
    ~CrashGuard();
    CrashGuard(const CrashGuard&) = delete;
    CrashGuard& operator=(const CrashGuard&) = delete;

    // "player.dmp", or "player<N>.dmp" when logNumber N is positive, in
    // folder (which should exist; a report that cannot be written still
    // ends the process with the crash exit code).
    static std::string reportPath(const std::string& folder, int logNumber);

    // Installs the handlers. False, with the reason in *error, when another
    // guard is installed or the system refuses.
    bool install(const std::string& folder, int logNumber, std::string* error = nullptr);
    void uninstall();
    bool isInstalled() const { return _installed; }
    const std::string& path() const { return _path; }

private:
    static constexpr int SIGNAL_COUNT = 5;

    bool _installed = false;
    bool _stackSet = false;
    std::string _path;
    std::unique_ptr<char[]> _stack;
    stack_t _previousStack{};
    struct sigaction _previousActions[SIGNAL_COUNT]{};
};

}  // namespace platform
