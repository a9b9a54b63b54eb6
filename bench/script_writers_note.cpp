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
#include <benchmark/benchmark.h>

#include <string>

#include "engine/files/FileUtils.h"
#include "engine/script/ScriptHoldings.h"
#include "engine/script/ScriptModules.h"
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

}  // namespace
