// Cost of one wall-pass-shaped pass on the worker pool: 1,000 trivial jobs
// spread by index modulo T over the main thread and T-1 workers. With jobs
// this small, the time per pass is almost all hand-off (post, wake, collect).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "app/ThreadManager.h"
#include "engine/base/Log.h"

namespace {

constexpr int kJobs = 1000;

void trivialJob(std::vector<uint64_t>& out, int i) { out[i] = static_cast<uint64_t>(i) * 2654435761u; }

void BM_PassOf1000TrivialJobs(benchmark::State& state) {
    engine::Log::setSink([](engine::LogLevel, const std::string&) {});  // quiet pool start-up
    const int threads = static_cast<int>(state.range(0));
    ThreadManager* pool = ThreadManager::getInstance();
    std::vector<uint64_t> out(kJobs);
    for (auto _ : state) {
        pool->runPass(threads, [&](int index) {
            for (int i = index; i < kJobs; i += threads) trivialJob(out, i);
        });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
    state.counters["threads"] = threads;
}
BENCHMARK(BM_PassOf1000TrivialJobs)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->UseRealTime();

// The same 1,000 jobs as a plain loop: the floor the pass is compared with.
void BM_PlainLoopOf1000TrivialJobs(benchmark::State& state) {
    std::vector<uint64_t> out(kJobs);
    for (auto _ : state) {
        for (int i = 0; i < kJobs; ++i) trivialJob(out, i);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_PlainLoopOf1000TrivialJobs);

}  // namespace
