// A plugin near the scripts' memory bound plays at full speed: it holds the
// same data and makes the same garbage each frame (small objects and
// arrays, and a few larger arrays, each frame's let go the next), once with the data 85% of the bound and
// once 10% of it, in turns of frames in one run. Only the bound moves
// between the turns (an untimed step, and frames to settle), so the ratio
// of the two frame rates is what holding near the bound costs: the goal is
// none beyond the noise (fps_near_to_far close to 1, and no stop). The plugin's update runs
// as the player runs it, through the host's handle of the plugin, the
// frame's promise jobs drained after it. It runs twice: as a plugin the host
// knows (its file and its object are an owner's, which the heap watch may
// look at) and as code of no owner (a game with no plugin, which nobody can
// be named for).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TimedTurns.h"
#include "engine/files/FileUtils.h"
#include "engine/script/ScriptHeap.h"
#include "engine/script/ScriptModules.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPluginProxy.h"

namespace {

constexpr size_t MB = size_t{1} << 20;
// The data the plugin holds, and the bounds that make it 85% and 10%.
constexpr size_t HELD = 204 * MB;
constexpr size_t NEAR_BOUND = HELD * 100 / 85;
constexpr size_t FAR_BOUND = HELD * 10;
constexpr int FRAMES = 120;
constexpr int SETTLE_FRAMES = 60;

const char* const kPlugin = R"(
var manager = { list: [], updatePlugins: function (s) {
  this.list.forEach(function (p) { if (typeof p.update === 'function') p.update(s); }); } };
var plugin = { kept: [], frames: 0,
  fill: function (megabytes) { for (var i = 0; i < megabytes; i++) this.kept.push(new Array(1 << 17).fill(i)); },
  update: function () {
    this.frames++;
    // Kept until the next frame: young objects that live through a
    // collection of the nursery are old garbage by the next.
    var garbage = [];
    for (var i = 0; i < 20000; i++) garbage.push({ x: i, y: [i, i + 1] });
    for (var j = 0; j < 4; j++) garbage.push(new Array(65536).fill(j));
    this.last = garbage;
  } };
)";

engine::ScriptingCore* startHost(bool owned) {
    engine::FileUtils::getInstance()->setSearchPaths({std::string(ZERV_SOURCE_DIR) + "/resources/"});
    engine::js_module_register();
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    core->start();
    core->setHeapLimit(NEAR_BOUND);
    core->setGcHeapLimit(NEAR_BOUND);
    core->setMemoryBudget(FAR_BOUND);
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue ignored(cx);
    core->evalString(kPlugin, &ignored, "plugins/plugin.js");
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedValue plugin(cx);
    JS_GetProperty(cx, global, "plugin", &plugin);
    JS::RootedObject pluginObject(cx, &plugin.toObject());
    static engine::ScriptHeapObject* s_plugin = nullptr;
    delete s_plugin;
    s_plugin = new engine::ScriptHeapObject(pluginObject.get());
    if (owned) {
        core->setOwnerOfFile([](std::string_view file) { return file == "plugins/plugin.js" ? 1 : -1; });
        core->setOwnerObjects([](std::vector<std::pair<int, JSObject*>>& objects) {
            if (s_plugin && s_plugin->get()) objects.emplace_back(1, s_plugin->get());
        });
    }
    JS::RootedValue handle(cx, JS::ObjectValue(*JsPluginProxy::create(cx, pluginObject, 1)));
    JS::RootedValue manager(cx);
    JS_GetProperty(cx, global, "manager", &manager);
    JS::RootedObject managerObject(cx, &manager.toObject());
    JS::RootedValue list(cx);
    JS_GetProperty(cx, managerObject, "list", &list);
    JS::RootedObject listObject(cx, &list.toObject());
    JS_SetElement(cx, listObject, 0, handle);
    core->evalString("plugin.fill(" + std::to_string(HELD / MB) + ")", &ignored, "plugins/plugin.js");
    return core;
}

void frames(engine::ScriptingCore* core, int count) {
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedValue manager(cx);
    JS_GetProperty(cx, global, "manager", &manager);
    JS::RootedObject managerObject(cx, &manager.toObject());
    for (int frame = 0; frame < count; ++frame) {
        JS::RootedValue ignored(cx);
        core->callName(managerObject, "updatePlugins", &ignored, 1.0 / 60);
        core->runPendingJobs();
    }
}

void bound(engine::ScriptingCore* core, size_t bytes) {
    core->setHeapLimit(bytes);
    core->setGcHeapLimit(bytes);
    frames(core, SETTLE_FRAMES);
}

void BM_PluginNearTheBoundVsFarFromIt(benchmark::State& state) {
    engine::ScriptingCore* core = startHost(state.range(0) != 0);
    benchsupport::TimedTurns turns;
    for (auto _ : state) {
        bound(core, NEAR_BOUND);
        turns.timeFirst([&] { frames(core, FRAMES); });
        bound(core, FAR_BOUND);
        turns.timeSecond([&] { frames(core, FRAMES); });
    }
    // Frames a second the plugin's update and the frame's jobs leave room
    // for, near the bound and far from it, and their ratio: the goal.
    state.counters["nearFps"] = 1000.0 * FRAMES / turns.firstMs();
    state.counters["farFps"] = 1000.0 * FRAMES / turns.secondMs();
    state.counters["fps_near_to_far"] = 1.0 / turns.ratio();
    state.counters["stops"] = static_cast<double>(core->getStopCount());
    state.counters["heldMB"] = static_cast<double>(core->getHeldBytes()) / MB;
    state.counters["looking"] = core->isLookingForMakers() ? 1 : 0;
    engine::ScriptingCore::cleanup();
}
// 1: a plugin the host knows; 0: code of no owner.
BENCHMARK(BM_PluginNearTheBoundVsFarFromIt)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
