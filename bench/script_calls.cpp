// The plugins' update of a frame as the runtime makes it: one call of the
// plugin manager's updatePlugins (Zerv.plugins, called as the player calls
// it, its hooks looked at before and after), which calls a hundred plugins'
// update. Each plugin is reached through the host's handle of it, which
// runs its method as its own code (a span the host counts the heap by) and
// looks at the manager's hooks when it ends, set against the same plugins
// reached directly by the same manager function called plainly. The
// plugins' update does next to nothing, so the ratio of the two is the
// handles' cost at its most; the goal is their cost against a frame at 60
// frames a second: below 1% for a hundred plugins (share_of_frame).
#include <benchmark/benchmark.h>

#include <string>

#include "TimedTurns.h"
#include "engine/files/FileUtils.h"
#include "engine/script/ScriptModules.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPluginProxy.h"
#include "script/JsPlugins.h"

namespace {

constexpr int PLUGINS = 100;
constexpr int FRAMES = 200;

// Two managers of the same hundred plugins: `handled` holds them through
// the host's handles, `direct` as they are.
const char* const kManagers = R"(
var direct = { list: [], updatePlugins: function (s) {
  this.list.forEach(function (p) { if (typeof p.update === 'function') p.update(s); }); } };
var handled = { list: [], updatePlugins: direct.updatePlugins };
var Zerv = { plugins: handled };
function makePlugin() {
  return { frames: 0, x: 0, update: function (s) { this.frames++; this.x += s * 60; } };
}
)";

engine::ScriptingCore* startHost() {
    engine::FileUtils::getInstance()->setSearchPaths({std::string(ZERV_SOURCE_DIR) + "/resources/"});
    engine::js_module_register();
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    core->start();
    core->evalString(kManagers);
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    for (int i = 0; i < PLUGINS; ++i) {
        JS::RootedValue plugin(cx);
        core->evalString("makePlugin()", &plugin);
        JS::RootedObject object(cx, &plugin.toObject());
        JS::RootedValue handle(cx, JS::ObjectValue(*JsPluginProxy::create(cx, object, i)));
        JS::RootedValue ignored(cx);
        JS::RootedValue direct(cx), handled(cx);
        JS_GetProperty(cx, global, "direct", &direct);
        JS_GetProperty(cx, global, "handled", &handled);
        JS::RootedObject directObject(cx, &direct.toObject()), handledObject(cx, &handled.toObject());
        JS::RootedValue list(cx);
        JS_GetProperty(cx, directObject, "list", &list);
        JS::RootedObject directList(cx, &list.toObject());
        JS_GetProperty(cx, handledObject, "list", &list);
        JS::RootedObject handledList(cx, &list.toObject());
        JS_SetElement(cx, directList, static_cast<uint32_t>(i), plugin);
        JS_SetElement(cx, handledList, static_cast<uint32_t>(i), handle);
    }
    // No project: no plugin record loads, and Zerv.plugins is called as the
    // player calls it.
    loadJsPlugins();
    return core;
}

void handledFrames() {
    for (int frame = 0; frame < FRAMES; ++frame) updateJsPlugins(1.0f / 60);
}

void directFrames(engine::ScriptingCore* core, const char* manager) {
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JS::RootedValue owner(cx);
    JS_GetProperty(cx, global, manager, &owner);
    JS::RootedObject ownerObject(cx, &owner.toObject());
    for (int frame = 0; frame < FRAMES; ++frame) {
        JS::RootedValue ignored(cx);
        core->callName(ownerObject, "updatePlugins", &ignored, 1.0 / 60);
    }
}

void BM_PluginsUpdateThroughHandlesVsDirect(benchmark::State& state) {
    engine::ScriptingCore* core = startHost();
    benchsupport::TimedTurns turns;
    for (auto _ : state) turns.round([&] { handledFrames(); }, [&] { directFrames(core, "direct"); });
    state.counters["handledFrameUs"] = turns.firstMs() * 1000.0 / FRAMES;
    state.counters["directFrameUs"] = turns.secondMs() * 1000.0 / FRAMES;
    state.counters["ratio_to_direct"] = turns.ratio();
    state.counters["share_of_frame"] = (turns.firstMs() - turns.secondMs()) / FRAMES / (1000.0 / 60.0);
    engine::ScriptingCore::cleanup();
}
BENCHMARK(BM_PluginsUpdateThroughHandlesVsDirect)->Unit(benchmark::kMillisecond)->Iterations(20);

// The look at the manager's hooks that ends each call of a plugin's method
// through its handle, alone: a hundred a frame, made outside any call of
// the manager's (so Zerv.plugins is looked up for each, which the looks in
// the player's calls of the manager skip), against as many empty turns.
// Its cost against a frame at 60 frames a second (share_of_frame) bounds
// what the looks add to the plugins' update.
void BM_HookLooksOfAHundredPluginCalls(benchmark::State& state) {
    startHost();
    benchsupport::TimedTurns turns;
    int empty = 0;
    for (auto _ : state) {
        turns.round(
            [] {
                for (int frame = 0; frame < FRAMES; ++frame)
                    for (int plugin = 0; plugin < PLUGINS; ++plugin) noteJsPluginHooks(plugin);
            },
            [&empty] {
                for (int frame = 0; frame < FRAMES; ++frame)
                    for (int plugin = 0; plugin < PLUGINS; ++plugin) benchmark::DoNotOptimize(empty += plugin);
            });
    }
    state.counters["lookNs"] = (turns.firstMs() - turns.secondMs()) * 1e6 / (FRAMES * PLUGINS);
    state.counters["hookLinks"] = static_cast<double>(jsPluginHookLinks("updatePlugins"));
    state.counters["share_of_frame"] = (turns.firstMs() - turns.secondMs()) / FRAMES / (1000.0 / 60.0);
    engine::ScriptingCore::cleanup();
}
BENCHMARK(BM_HookLooksOfAHundredPluginCalls)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
