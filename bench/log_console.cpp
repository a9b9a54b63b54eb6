// The Action Log Console takes a line for every command the game runs. The
// cost of 100,000 lines into a full console (1001 kept lines) set against
// formatting the same lines alone: the console's own share (numbering,
// storing, dropping the oldest line) should stay below the formatting.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>

#include "debug/DebugExecuteLogWindow.h"

namespace {

constexpr int LINES = 100000;
const char* const OBJECTS[] = {"Hero", "Slime", "Moving floor", "Coin"};
const char* const ACTIONS[] = {"Stand", "Walk", "Jump", "Idle"};
const char* const COMMANDS[] = {"Template Move Settings", "Show Text", "Play SE", "Create Object"};

void BM_FormatLinesOnly(benchmark::State& state) {
    std::array<char, 1024> buffer{};
    for (auto _ : state) {
        for (int i = 0; i < LINES; ++i) {
            std::snprintf(buffer.data(), buffer.size(), "[%s->%s]:%s", OBJECTS[i & 3], ACTIONS[(i >> 2) & 3],
                          COMMANDS[(i >> 4) & 3]);
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_FormatLinesOnly)->Unit(benchmark::kMillisecond);

void BM_AddLogIntoFullConsole(benchmark::State& state) {
    auto console = zerv::DebugExecuteLogWindow::create();
    for (size_t i = 0; i < zerv::DebugExecuteLogWindow::MAX_LINES; ++i) console->addLog("[%s->%s]:%s", "a", "b", "c");
    for (auto _ : state) {
        for (int i = 0; i < LINES; ++i)
            console->addLog("[%s->%s]:%s", OBJECTS[i & 3], ACTIONS[(i >> 2) & 3], COMMANDS[(i >> 4) & 3]);
        benchmark::DoNotOptimize(console->getLineCount());
    }
    state.SetItemsProcessed(state.iterations() * LINES);
}
BENCHMARK(BM_AddLogIntoFullConsole)->Unit(benchmark::kMillisecond);

}  // namespace
