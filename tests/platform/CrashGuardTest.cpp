/*
 * Checks that an installed guard turns a fatal signal into a report file and a fixed exit code.
 * Each crash happens in a forked child, so the test process survives and judges the result from
 * the child's wait status and from the files left in a temporary folder. The small fault functions
 * raise real processor faults, and raise sends the remaining signals. Further tests cover a report
 * that cannot be written, a normal end, and the rule that one guard at a time may be installed.
 */
#include "platform/CrashGuard.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "TestEnvironment.h"

namespace {

namespace fs = std::filesystem;
using platform::CrashGuard;

// A file that cannot be opened gives an empty string, so a missing report shows up as a failed
// search in the caller.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs body in a child process with a guard installed in folder; returns
// the child's wait status.
int runGuardedChild(const std::string& folder, int logNumber, const std::function<void()>& body) {
    // The guard is installed only in the child, which leaves the signal handling of the test
    // process as it was.
    const pid_t child = fork();
    if (child == 0) {
        CrashGuard guard;
        // Exit code 3 keeps a failed install apart from a crash (25) and a normal end (0).
        if (!guard.install(folder, logNumber)) _exit(3);
        body();
        // _exit skips the exit handlers and the output buffers copied from the test process, which
        // would otherwise run or be written twice.
        _exit(0);
    }
    int status = 0;
    // Waits for the child to end, so its report is finished before the caller reads it.
    waitpid(child, &status, 0);
    return status;
}

// Address 16 lies in the first page, which is not mapped, so writing there raises SIGSEGV. Being
// volatile, the value is read at run time and the write cannot be optimised away on the strength
// of a known address.
volatile uintptr_t badAddress = 16;

void writeThroughBadPointer() { *reinterpret_cast<volatile int*>(badAddress) = 1; }

// The fault itself is under test: the undefined-behaviour sanitizer must
// let the processor raise it.
__attribute__((no_sanitize("undefined"))) void divideByZero() {
    // A volatile divisor keeps the compiler from working out the division itself, so the processor
    // meets the zero.
    volatile int zero = 0;
    volatile int result = 7 / zero;
    (void)result;
}

// Each call takes more than 4096 bytes of stack, so a stack of 8 MB is used up after about 2000
// calls. Reading pad after the inner call returns keeps the frame in use, so the recursion cannot
// become a loop.
int overflowStack(int depth) {
    volatile char pad[4096];
    pad[0] = static_cast<char>(depth);
    if (depth < 0) return 0;  // never: keeps the recursion from being folded
    return overflowStack(depth + 1) + pad[0];
}

// One way to crash, with the report's file name and the signal line expected in it.
struct CrashCase {
    const char* name;
    std::function<void()> fault;
    int logNumber;
    const char* fileName;
    const char* signalLine;
};

// Only a number above zero enters the file name, and a missing slash after the folder is added.
TEST(CrashGuard, NamesTheReportByThePositiveLogNumber) {
    EXPECT_EQ(CrashGuard::reportPath("/a/b/", 3), "/a/b/player3.dmp");
    EXPECT_EQ(CrashGuard::reportPath("/a/b", 0), "/a/b/player.dmp");
    EXPECT_EQ(CrashGuard::reportPath("/a/b/", -2), "/a/b/player.dmp");
    EXPECT_EQ(CrashGuard::reportPath("/a/b/", 2147483647), "/a/b/player2147483647.dmp");
}

TEST(CrashGuard, WritesAReportAndExitsWithTheCrashCodeOnFatalSignals) {
    const CrashCase cases[] = {
        {"segv", writeThroughBadPointer, 3, "player3.dmp", "signal: 11 SIGSEGV"},
        {"fpe", divideByZero, 0, "player.dmp", "signal: 8 SIGFPE"},
        // raise rather than abort(): the script engine's library turns abort()
        // into a null write, which the SIGSEGV case already covers.
        {"abort", [] { raise(SIGABRT); }, -1, "player.dmp", "signal: 6 SIGABRT"},
        {"bus", [] { raise(SIGBUS); }, 12, "player12.dmp", "signal: 7 SIGBUS"},
        {"ill", [] { raise(SIGILL); }, 1, "player1.dmp", "signal: 4 SIGILL"},
        {"stack overflow", [] { overflowStack(0); }, 5, "player5.dmp", "signal: 11 SIGSEGV"},
    };
    // The stack overflow case also shows that the handler does not depend on the exhausted stack:
    // it could not run there, let alone write a report.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform_test::TempFolder folder;
        const int status = runGuardedChild(folder.path(), c.logNumber, c.fault);
        // The child must exit by itself from the handler; a child killed by the signal would fail
        // here.
        ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
        // A wait status carries only the low 8 bits of an exit code, hence the mask. The next
        // check pins the value that a parent process sees.
        EXPECT_EQ(WEXITSTATUS(status), CrashGuard::CRASH_EXIT_CODE & 0xFF);
        EXPECT_EQ(WEXITSTATUS(status), 25);

        const std::string report = readFile(folder / c.fileName);
        EXPECT_NE(report.find("crash report"), std::string::npos) << report;
        EXPECT_NE(report.find(c.signalLine), std::string::npos) << report;
        EXPECT_NE(report.find("address: 0x"), std::string::npos) << report;
        EXPECT_NE(report.find("backtrace:\n"), std::string::npos) << report;
        // At least a few frames follow the header.
        const std::string frames = report.substr(report.find("backtrace:\n") + 11);
        EXPECT_GE(std::count(frames.begin(), frames.end(), '\n'), 3) << report;
    }
}

TEST(CrashGuard, ReportsTheFaultAddress) {
    platform_test::TempFolder folder;
    const int status = runGuardedChild(folder.path(), 0, writeThroughBadPointer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(readFile(folder / "player.dmp").find("address: 0x0000000000000010"), std::string::npos);
}

TEST(CrashGuard, ExitsWithTheCrashCodeWhenTheReportCannotBeWritten) {
    platform_test::TempFolder folder;
    // Reaching exit code 25 and not 3 shows that install accepts a folder that does not exist, and
    // that the failure to write comes only at the crash.
    const int status = runGuardedChild(folder / "missing", 4, writeThroughBadPointer);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 25);
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

TEST(CrashGuard, NormalEndWritesNothing) {
    platform_test::TempFolder folder;
    const int status = runGuardedChild(folder.path(), 2, [] {});
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(CrashGuard, UninstallRestoresTheDefaultActionAndAllowsANewGuard) {
    platform_test::TempFolder folder;
    const pid_t child = fork();
    if (child == 0) {
        {
            CrashGuard first;
            CrashGuard second;
            if (!first.install(folder.path(), 0)) _exit(3);
            std::string error;
            // While the first guard is installed a second one must be refused with a message.
            // Leaving the block destroys the first, which frees the place for the guard below.
            if (second.install(folder.path(), 1, &error) || error.empty()) _exit(4);
        }
        CrashGuard again;
        if (!again.install(folder.path(), 0)) _exit(5);
        again.uninstall();
        signal(SIGSEGV, SIG_DFL);
        writeThroughBadPointer();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // True only if a signal ended the child. Exit codes 3, 4 and 5 would stop the test here, and
    // the printed code tells which install step went wrong.
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
