// Start-up, side by side in one run, each start a fresh process (run it
// under xvfb-run when there is no display):
//
//   BM_BareWindow        a bare GLFW window's first swap (startup_bare_window):
//                        the yardstick, mostly the GL driver's own start
//   BM_PlayerFirstFrame  the player on the demo up to its first swapped
//                        frame (startup_player); reports "ratio_to_bare", the
//                        best start over the yardstick's best (goal: 1.2 at
//                        most)
//   BM_PlayerResident    the player on the demo after 1,200 frames (20 s of
//                        game time, drawn unpaced): "rss_mib" and
//                        "ratio_to_goal", over 140 MiB
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string siblingPath(const char* name) {
    char self[PATH_MAX] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

// Runs a child to its end; returns its wall time in seconds (negative when
// it failed) and what it printed.
double runChild(const std::vector<std::string>& arguments, std::string* output = nullptr) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; spawned == 0 && (n = read(pipeFds[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, size_t(n));
    close(pipeFds[0]);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (output) *output = text;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

bool haveDisplay(benchmark::State& state) {
    if (std::getenv("DISPLAY")) return true;
    state.SkipWithError("no display (run under xvfb-run)");
    return false;
}

// The best of the yardstick's starts so far in this run.
double bestBare = 0;

double timeStarts(benchmark::State& state, const std::vector<std::string>& arguments) {
    double best = 1e30;
    for (auto _ : state) {
        const double seconds = runChild(arguments);
        if (seconds < 0) {
            state.SkipWithError(("child failed: " + arguments[0]).c_str());
            break;
        }
        best = std::min(best, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["best_ms"] = best * 1000.0;
    return best;
}

void BM_BareWindow(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    bestBare = timeStarts(state, {siblingPath("startup_bare_window")});
}
BENCHMARK(BM_BareWindow)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_PlayerFirstFrame(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    if (bestBare == 0) bestBare = runChild({siblingPath("startup_bare_window")});
    const double best = timeStarts(state, {siblingPath("startup_player")});
    if (bestBare > 0) state.counters["ratio_to_bare"] = best / bestBare;
}
BENCHMARK(BM_PlayerFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_PlayerResident(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    double kib = 0;
    for (auto _ : state) {
        std::string output;
        const double seconds = runChild({siblingPath("startup_player"), "--frames", "1200"}, &output);
        if (seconds < 0) {
            state.SkipWithError("startup_player failed");
            return;
        }
        state.SetIterationTime(seconds);
        const size_t at = output.rfind("rss_kib=");
        kib = at == std::string::npos ? 0 : std::atof(output.c_str() + at + 8);
    }
    state.counters["rss_mib"] = kib / 1024.0;
    state.counters["ratio_to_goal"] = kib / 1024.0 / 140.0;
}
BENCHMARK(BM_PlayerResident)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
