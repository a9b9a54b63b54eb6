/*
 * Runs the player binary as a child process and judges it from outside, by its wait status, its
 * error output and the files it leaves under its own data home. The fixture finds the binary and
 * writes a project into a temporary folder, and a test then starts a PlayerProcess on it. The
 * crash tests keep to one order: start, wait for a known line in the action log, send the signal,
 * wait for the end. They need a display and are skipped without one; a missing binary skips the
 * whole fixture.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The player binary built beside the test programs (build/zerv-player for
// build/tests/test_app); empty when it is not there.
std::string playerBinary() {
    // The link names the running test program whatever the working folder is. Two parent steps
    // drop the file name and then the tests folder: build/tests/test_app, build/tests, build.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const fs::path player = self.parent_path().parent_path() / "zerv-player";
    return fs::is_regular_file(player, error) ? player.string() : std::string();
}

// The player as a child process with its own data home, in folder, its
// standard error going to a file.
class PlayerProcess {
public:
    // All strings and pointer arrays are built before the fork, so the child makes nothing but
    // system calls until execve. Allocating memory in the child could hang if another thread held
    // the heap lock at the fork.
    PlayerProcess(const std::string& binary, const std::vector<std::string>& arguments,
                  const std::string& dataHome, const std::string& folder, const std::string& errorFile) {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry; ++entry) {
            const std::string text = *entry;
            // Entries inherited under these two names are left out, or the child would get each
            // name twice and might read the old value. Searching with position 0 matches only at
            // the start of the entry.
            if (text.rfind("XDG_DATA_HOME=", 0) != 0 && text.rfind("ALSOFT_DRIVERS=", 0) != 0)
                environment.push_back(text);
        }
        environment.push_back("XDG_DATA_HOME=" + dataHome);
        environment.push_back("ALSOFT_DRIVERS=null");

        std::vector<std::string> argv = {binary};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        std::vector<char*> argPointers;
        // The pointers refer into the strings of argv and environment, so neither vector may
        // change from here on. The null at the end of each array is what execve stops at.
        for (std::string& a : argv) argPointers.push_back(a.data());
        argPointers.push_back(nullptr);
        std::vector<char*> envPointers;
        for (std::string& e : environment) envPointers.push_back(e.data());
        envPointers.push_back(nullptr);

        // A failed fork leaves -1 here, which started() reports as false.
        _pid = fork();
        if (_pid == 0) {
            // Opened before chdir, so a relative errorFile would still be taken from the folder of
            // the test program. Both outputs share one descriptor's offset and so do not overwrite
            // each other.
            const int fd = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                dup2(fd, STDERR_FILENO);
                dup2(fd, STDOUT_FILENO);
                close(fd);
            }
            if (chdir(folder.c_str()) != 0) _exit(127);
            execve(argPointers[0], argPointers.data(), envPointers.data());
            // _exit skips the exit handlers and the buffered output that the child copied from the
            // test program. The status 127 matches none of the statuses the tests expect.
            _exit(127);
        }
    }
    // Ends and reaps a child that a failed assertion left running. After a successful wait() the
    // process id may belong to another process, so _waited keeps it from being signalled.
    ~PlayerProcess() {
        if (_pid > 0 && !_waited) {
            kill(_pid, SIGKILL);
            waitpid(_pid, nullptr, 0);
        }
    }
    PlayerProcess(const PlayerProcess&) = delete;
    PlayerProcess& operator=(const PlayerProcess&) = delete;

    bool started() const { return _pid > 0; }
    // Call only after started() is true: kill with -1 addresses every process the user may signal.
    void signal(int number) const { kill(_pid, number); }
    // The wait status, or -1 when the process has not ended in time.
    int wait(std::chrono::seconds limit = std::chrono::seconds(30)) {
        // waitpid has no time limit of its own, so it is polled every 20 ms. The -1 for a timeout
        // satisfies neither WIFEXITED nor WIFSIGNALED, so the assertions on the status fail.
        const auto end = std::chrono::steady_clock::now() + limit;
        int status = 0;
        while (std::chrono::steady_clock::now() < end) {
            const pid_t done = waitpid(_pid, &status, WNOHANG);
            if (done == _pid) {
                _waited = true;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t _pid = -1;
    bool _waited = false;
};

// Waits until the file holds text.
bool waitForText(const std::string& path, const std::string& text, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (apptest::readFile(path).find(text) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

class ProcessEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        binary = playerBinary();
        if (binary.empty()) GTEST_SKIP() << "the player binary is not built";
        project = dir.path() + "Game/data/project.json";
        apptest::writeFile(project, apptest::projectJson());
    }

    std::string applicationFolder() const { return dir.path() + "xdg/zerv-player/Game/"; }

    apptest::TempDir dir;
    std::string binary;
    std::string project;
};

TEST_F(ProcessEntryTest, ABrokenProjectEndsThePlayerWithAnErrorAndStatus1) {
    // The text stops where the value should stand: 1 byte for the brace, 13 for the quoted name, 1
    // for the colon and 1 for the space make 16, the offset the message must give.
    apptest::writeFile(project, "{\"screenWidth\": ");
    PlayerProcess player(binary, {"-projectFile", project}, dir.path() + "xdg", dir.path(),
                         dir.path() + "err.txt");
    ASSERT_TRUE(player.started());
    const int status = player.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string errors = apptest::readFile(dir.path() + "err.txt");
    EXPECT_NE(errors.find("Cannot load the project file " + project + ": JSON parse error at byte 16"),
              std::string::npos)
        << errors;
    EXPECT_FALSE(fs::exists(applicationFolder() + "player.dmp"));
}

TEST_F(ProcessEntryTest, WithArgumentsACrashWritesTheReportNamedByTheLogNumberAndExitsWith999) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // Positional form: port 4 is the first argument read as a number.
    PlayerProcess player(binary, {"4", project}, dir.path() + "xdg", dir.path(), dir.path() + "err.txt");
    ASSERT_TRUE(player.started());
    const std::string log = applicationFolder() + "action_log4.txt";
    // The signal must not arrive before the player is up; this line in its log shows how far it
    // has come.
    ASSERT_TRUE(waitForText(log, "# DebugManager GetInstance", std::chrono::seconds(30)))
        << apptest::readFile(dir.path() + "err.txt");
    player.signal(SIGSEGV);
    const int status = player.wait();
    ASSERT_TRUE(WIFEXITED(status)) << status;
    // Only the low 8 bits of an exit status reach the parent: -999 + 4 * 256 = 25.
    EXPECT_EQ(WEXITSTATUS(status), 25);  // -999 & 0xff
    const std::string report = apptest::readFile(applicationFolder() + "player4.dmp");
    EXPECT_NE(report.find("SIGSEGV"), std::string::npos) << report;
    // No shut-down after a crash.
    EXPECT_EQ(apptest::readFile(log).find("normal termination."), std::string::npos);
}

TEST_F(ProcessEntryTest, WithoutArgumentsACrashIsNotCaught) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    // The project is data/project.json of the working folder.
    PlayerProcess player(binary, {}, dir.path() + "xdg", dir.path() + "Game", dir.path() + "err.txt");
    ASSERT_TRUE(player.started());
    const std::string log = applicationFolder() + "action_log.txt";
    ASSERT_TRUE(waitForText(log, "# DebugManager GetInstance", std::chrono::seconds(30)))
        << apptest::readFile(dir.path() + "err.txt");
    // An abort: the script engine takes SIGSEGV for its own faults first, so
    // a SIGSEGV sent from outside would not stand for a crash here.
    player.signal(SIGABRT);
    const int status = player.wait();
    // The signal itself must have ended the process; a handler that exits with a status would fail
    // here.
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    EXPECT_FALSE(fs::exists(applicationFolder() + "player.dmp"));
}

}  // namespace
