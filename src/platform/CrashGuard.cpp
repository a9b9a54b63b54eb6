/*
 * Installs handlers for fatal signals that write a text report and end the process at once.
 * Installation does the work a handler must not do, such as building the path and allocating the
 * alternate stack, and the handler finds the path through a file-level atomic pointer. That
 * pointer aims into the guard's own string, so the string must not change while the guard is
 * installed. Removal restores the earlier handlers first and only then clears the pointer and
 * frees the stack.
 */
#include "platform/CrashGuard.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "Version.h"

namespace platform {
namespace {

// install and uninstall pair this list with _previousActions by index.
constexpr int GUARDED_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int MAX_FRAMES = 128;
// SIGNAL_COUNT is private to CrashGuard and cannot be named here, so the list, this number and
// SIGNAL_COUNT have to change together.
static_assert(sizeof(GUARDED_SIGNALS) / sizeof(GUARDED_SIGNALS[0]) == 5);

// The report path of the installed guard; read by the handler.
std::atomic<const char*> activeReportPath{nullptr};
// Claimed with a compare-and-exchange, so only one of two guards installing at the same moment
// gets through. Each failure after the claim gives it back.
std::atomic<bool> guardActive{false};

const char* signalName(int signal) {
    switch (signal) {
        case SIGSEGV: return "SIGSEGV";
        case SIGBUS: return "SIGBUS";
        case SIGFPE: return "SIGFPE";
        case SIGILL: return "SIGILL";
        case SIGABRT: return "SIGABRT";
        default: return "signal";
    }
}

// Small writers that use nothing but write(2).
void writeText(int fd, const char* text) {
    size_t left = std::strlen(text);
    // write may accept only part of the text or be interrupted, so the loop resumes where it
    // stopped. Other errors end it silently.
    while (left > 0) {
        const ssize_t n = write(fd, text, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        left -= static_cast<size_t>(n);
    }
}

void writeDecimal(int fd, long long value) {
    // The longest 64-bit value needs 19 digits, a sign and the NUL, 21 bytes in all.
    char digits[24];
    char* end = digits + sizeof(digits);
    char* p = end;
    *--p = '\0';
    const bool negative = value < 0;
    // Negating as unsigned is defined even for the lowest long long, whose magnitude does not fit
    // the signed type.
    unsigned long long magnitude =
        negative ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    // The body runs at least once so that zero is written as "0".
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative) *--p = '-';
    writeText(fd, p);
}

void writeHex(int fd, uintptr_t value) {
    // Room for "0x", two digits per byte and the NUL: 19 bytes for an 8-byte address, with leading
    // zeros kept.
    char digits[2 + sizeof(uintptr_t) * 2 + 1];
    char* p = digits + sizeof(digits);
    *--p = '\0';
    for (size_t i = 0; i < sizeof(uintptr_t) * 2; ++i) {
        *--p = "0123456789abcdef"[value & 0xf];
        value >>= 4;
    }
    *--p = 'x';
    *--p = '0';
    writeText(fd, p);
}

void writeReport(int fd, int signal, const siginfo_t* info) {
    writeText(fd, ZERV_PRODUCT_NAME " " ZERV_PRODUCT_VERSION " crash report\n");
    writeText(fd, "signal: ");
    writeDecimal(fd, signal);
    writeText(fd, " ");
    writeText(fd, signalName(signal));
    writeText(fd, "\ncode: ");
    writeDecimal(fd, info ? info->si_code : 0);
    writeText(fd, "\naddress: ");
    writeHex(fd, info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0);
    writeText(fd, "\nprocess: ");
    writeDecimal(fd, getpid());
    writeText(fd, "\nbacktrace:\n");
    void* frames[MAX_FRAMES];
    const int count = backtrace(frames, MAX_FRAMES);
    // Writes straight to the descriptor; backtrace_symbols would allocate its result, which is not
    // allowed in a handler.
    backtrace_symbols_fd(frames, count, fd);
}

void onFatalSignal(int signal, siginfo_t* info, void*) {
    const char* path = activeReportPath.load();
    if (path) {
        // A report left under the same name by an earlier crash is overwritten.
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            writeReport(fd, signal, info);
            close(fd);
            writeText(STDERR_FILENO, "fatal signal; crash report written to ");
            writeText(STDERR_FILENO, path);
            writeText(STDERR_FILENO, "\n");
        } else {
            writeText(STDERR_FILENO, "fatal signal; cannot write the crash report ");
            writeText(STDERR_FILENO, path);
            writeText(STDERR_FILENO, "\n");
        }
    }
    // _exit skips exit handlers and static destructors, which could touch broken state. The parent
    // sees only the low eight bits of the status, so -999 arrives as 25.
    _exit(CrashGuard::CRASH_EXIT_CODE);
}

}  // namespace

CrashGuard::~CrashGuard() { uninstall(); }

std::string CrashGuard::reportPath(const std::string& folder, int logNumber) {
    std::string path = folder;
    if (!path.empty() && path.back() != '/') path.push_back('/');
    path += "player";
    // Log number 3 gives "player3.dmp"; zero and negative numbers add nothing.
    if (logNumber > 0) path += std::to_string(logNumber);
    path += ".dmp";
    return path;
}

bool CrashGuard::install(const std::string& folder, int logNumber, std::string* error) {
    // A repeated call on an installed guard succeeds but keeps the first path and ignores the new
    // arguments.
    if (_installed) return true;
    bool expected = false;
    if (!guardActive.compare_exchange_strong(expected, true)) {
        if (error) *error = "a crash guard is already installed";
        return false;
    }
    _path = reportPath(folder, logNumber);

    // backtrace loads its unwinder on first use, which allocates; do that
    // now rather than inside the handler.
    void* frame[1];
    backtrace(frame, 1);

    const size_t stackSize = std::max<size_t>(static_cast<size_t>(SIGSTKSZ), 64 * 1024);
    _stack = std::make_unique<char[]>(stackSize);
    stack_t stack{};
    stack.ss_sp = _stack.get();
    stack.ss_size = stackSize;
    // An alternate stack belongs to the calling thread alone, so uninstall has to run on the same
    // thread to restore it.
    if (sigaltstack(&stack, &_previousStack) != 0) {
        if (error) *error = std::string("sigaltstack failed: ") + std::strerror(errno);
        _stack.reset();
        guardActive = false;
        return false;
    }
    _stackSet = true;

    // Set before the first handler is registered, since a signal may arrive straight after that.
    activeReportPath = _path.c_str();
    struct sigaction action{};
    action.sa_sigaction = onFatalSignal;
    // A fault inside the handler falls back to the default action.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < SIGNAL_COUNT; ++i) {
        if (sigaction(GUARDED_SIGNALS[i], &action, &_previousActions[i]) != 0) {
            if (error) *error = std::string("sigaction failed: ") + std::strerror(errno);
            // Only the handlers before i were replaced: if the third registration fails, the first
            // two are put back.
            for (int j = 0; j < i; ++j) sigaction(GUARDED_SIGNALS[j], &_previousActions[j], nullptr);
            activeReportPath = nullptr;
            sigaltstack(&_previousStack, nullptr);
            _stackSet = false;
            _stack.reset();
            guardActive = false;
            return false;
        }
    }
    _installed = true;
    return true;
}

void CrashGuard::uninstall() {
    if (!_installed) return;
    for (int i = 0; i < SIGNAL_COUNT; ++i) sigaction(GUARDED_SIGNALS[i], &_previousActions[i], nullptr);
    activeReportPath = nullptr;
    if (_stackSet) {
        // The previous alternate stack was disabled when there was none.
        _previousStack.ss_flags &= SS_DISABLE;
        if (_previousStack.ss_sp == nullptr) _previousStack.ss_flags = SS_DISABLE;
        sigaltstack(&_previousStack, nullptr);
        _stackSet = false;
    }
    _stack.reset();
    _installed = false;
    guardActive = false;
}

}  // namespace platform
