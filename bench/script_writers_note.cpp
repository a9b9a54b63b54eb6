// What the host's look at the containers it watches costs at the edge of a
// part of the scripts (ScriptWriters::note: at the start and the end of
// every plugin method while the heap nears its bound), with as many
// containers watched as may be: twelve small ones compared child by child
// (arrays, objects and Maps of a hundred to three hundred texts) and four
// large ones compared by their shape, size, length and tracked keys (an
// array of ten thousand texts, an object of two thousand keys, a Map of five
// thousand entries, an array of a hundred thousand numbers). Once with
// nothing changed, the usual case, and once with a text of one small
// container and one large replaced since the last note.
//
// And what a callback's edges cost (ScriptSilencer::keepEdges: a library's
// code calls another owner's callback in script, each call noted at its
// start and its end), with nothing watched (the edge alone) or sixteen
// containers watched: the call before the debugger was ever made, with its
// edges, once they are taken away (its code warm again, untimed), and after
// the next full collection (which drops the code the breakpoints left
// built), as a look at the heap begins and ends. The goals: the edge's cost
// a call (edgeNsPerCall), and nothing left of it once the edges go and the
// heap is next collected (dropped_to_bare close to 1).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "TimedTurns.h"

#include "engine/files/FileUtils.h"
#include "engine/script/ScriptHoldings.h"
#include "engine/script/ScriptModules.h"
#include "engine/script/ScriptSilencer.h"
#include "engine/script/ScriptWriters.h"
#include "engine/script/ScriptingCore.h"

namespace {

const char* const kContainers = R"(
function text(i) { return 'text ' + i + ' ' + 'x'.repeat(64); }
var containers = [];
for (var k = 0; k < 4; k++) {
  var list = []; for (var i = 0; i < 300; i++) list.push(text(i));
  var record = {}; for (var i = 0; i < 200; i++) record['key' + i] = text(i);
  var map = new Map(); for (var i = 0; i < 100; i++) map.set('key' + i, text(i));
  containers.push(list, record, map);
}
var long = []; for (var i = 0; i < 10000; i++) long.push(text(i));
long[5000] = 'y'.repeat(1 << 16);
var wide = {}; for (var i = 0; i < 2000; i++) wide['key' + i] = text(i);
wide.log = 'y'.repeat(1 << 16);
var big = new Map(); for (var i = 0; i < 5000; i++) big.set('key' + i, text(i));
big.set('log', 'y'.repeat(1 << 16));
var numbers = []; for (var i = 0; i < 100000; i++) numbers.push(i + 0.5);
containers.push(long, wide, big, numbers);
var turn = 0;
)";

engine::ScriptingCore* startHost() {
    engine::FileUtils::getInstance()->setSearchPaths({std::string(ZERV_SOURCE_DIR) + "/resources/"});
    engine::js_module_register();
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    core->start();
    core->evalString(kContainers);
    return core;
}

// Every container watched, as a count would choose them.
void watchAll(engine::ScriptingCore* core, engine::ScriptWriters& writers) {
    JSContext* cx = core->getGlobalContext();
    engine::ScriptHoldings holdings;
    for (int i = 0; i < 16; ++i) {
        JS::RootedValue container(cx);
        core->evalString("containers[" + std::to_string(i) + "]", &container);
        holdings.containers.push_back({reinterpret_cast<uintptr_t>(&container.toObject()), -1,
                                       engine::ScriptHeapTuning::WATCH_MIN_GROWTH, false});
    }
    writers.settle(holdings);
}

void BM_NoteWithSixteenWatched(benchmark::State& state) {
    engine::ScriptingCore* core = startHost();
    {
        JSContext* cx = core->getGlobalContext();
        JSAutoRealm realm(cx, core->getGlobalObject());
        engine::ScriptWriters writers(cx);
        watchAll(core, writers);
        const bool changed = state.range(0) != 0;
        for (auto _ : state) {
            if (changed) {
                state.PauseTiming();
                core->evalString(
                    "turn++; containers[0][turn % 300] = text(turn); long[turn % 10000] = text(turn);");
                state.ResumeTiming();
            }
            writers.note(1);
        }
        state.counters["watched"] = static_cast<double>(writers.watchedCount());
    }
    engine::ScriptingCore::cleanup();
}
BENCHMARK(BM_NoteWithSixteenWatched)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

const char* const kCallback = "var user = { calls: 0 }; var callback = function () { user.calls++; };";
const char* const kLibrary = R"(
var lib = { callbacks: [callback], run: function (times) {
  for (var i = 0; i < times; i++) this.callbacks.forEach(function (f) { f(); }); } };
)";
// The calls of a run with edges, and of one without (long enough to time).
constexpr int EDGED_CALLS = 5000;
constexpr int BARE_CALLS = 500000;
constexpr int ROUNDS = 5;
// Runs that warm the code again (its optimised build is made on a helper
// thread, late on a busy machine) before a side is timed.
constexpr int WARM_RUNS = 5;

void runCallbacks(engine::ScriptingCore* core, int calls) {
    JS::RootedValue ignored(core->getGlobalContext());
    core->evalString("lib.run(" + std::to_string(calls) + ");", &ignored, "plugins/lib.js");
}

void BM_CallbackCallWithEdges(benchmark::State& state) {
    engine::ScriptingCore* core = startHost();
    {
        JSContext* cx = core->getGlobalContext();
        JSAutoRealm realm(cx, core->getGlobalObject());
        JS::RootedValue ignored(cx);
        core->evalString(kCallback, &ignored, "plugins/user.js");
        core->evalString(kLibrary, &ignored, "plugins/lib.js");
        engine::ScriptWriters writers(cx);
        if (state.range(0) != 0) watchAll(core, writers);
        // As the heap watch marks an edge.
        int writer = -1;
        engine::ScriptSilencer silencer;
        silencer.setEdgeSink([&writers, &writer](int owner) {
            const int before = writer;
            if (owner != writer) writers.note(writer);
            writer = owner;
            return before;
        });
        JS::RootedValue callback(cx);
        core->evalString("callback", &callback);
        JS::RootedObjectVector functions(cx);
        JS::RootedObjectVector none(cx);
        const bool appended = functions.append(&callback.toObject());
        const std::vector<int> owners = {1};
        std::vector<double> bare;
        std::vector<double> edged;
        std::vector<double> dropped;
        std::vector<double> collected;
        bool kept = appended;
        const auto run = [core](int calls) { return [core, calls] { runCallbacks(core, calls); }; };
        const auto warm = [&run] {
            for (int i = 0; i < WARM_RUNS; ++i) run(BARE_CALLS)();
        };
        warm();
        for (auto _ : state) {
            for (int round = 0; round < ROUNDS; ++round)
                bare.push_back(benchsupport::TimedTurns::elapsedMs(run(BARE_CALLS)));
            kept = kept && silencer.keepEdges(cx, core->getGlobalHandle(), functions, owners);
            for (int round = 0; round < ROUNDS; ++round)
                edged.push_back(benchsupport::TimedTurns::elapsedMs(run(EDGED_CALLS)));
            kept = kept && silencer.keepEdges(cx, core->getGlobalHandle(), none, {});
            warm();
            for (int round = 0; round < ROUNDS; ++round)
                dropped.push_back(benchsupport::TimedTurns::elapsedMs(run(BARE_CALLS)));
            core->garbageCollect();
            warm();
            for (int round = 0; round < ROUNDS; ++round)
                collected.push_back(benchsupport::TimedTurns::elapsedMs(run(BARE_CALLS)));
        }
        using benchsupport::TimedTurns;
        const double edgedNs = TimedTurns::median(edged) * 1e6 / EDGED_CALLS;
        const double droppedNs = TimedTurns::median(dropped) * 1e6 / BARE_CALLS;
        const double bareNs = TimedTurns::median(bare) * 1e6 / BARE_CALLS;
        const double collectedNs = TimedTurns::median(collected) * 1e6 / BARE_CALLS;
        state.counters["bareNsPerCall"] = bareNs;
        state.counters["edgedNsPerCall"] = edgedNs;
        state.counters["droppedNsPerCall"] = droppedNs;
        state.counters["edgeNsPerCall"] = edgedNs - droppedNs;
        state.counters["collectedNsPerCall"] = collectedNs;
        state.counters["dropped_to_bare"] = collectedNs / bareNs;
        state.counters["watched"] = static_cast<double>(writers.watchedCount());
        state.counters["edgesKept"] = kept ? 1 : 0;
        core->evalString("user.calls", &ignored);
        state.counters["calls"] = ignored.isNumber() ? ignored.toNumber() : -1;
    }
    engine::ScriptingCore::cleanup();
}
// 0: nothing watched; 1: sixteen containers.
BENCHMARK(BM_CallbackCallWithEdges)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
