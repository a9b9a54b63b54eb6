#include "script/JsPlugins.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include <js/CallAndConstruct.h>
#include <js/CharacterEncoding.h>
#include <js/String.h>
#include <jsapi.h>

#include "app/GameManager.h"
#include "data/GameInformationData.h"
#include "data/PluginData.h"
#include "data/ProjectData.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPluginHooks.h"
#include "script/JsPluginProxy.h"

namespace {

bool s_pluginsLoaded = false;
// Calls of the plugins' made here (which tell their own stops) under way.
int s_pluginCallsUnderWay = 0;

// Marks a call of the plugins' made here while it lives.
struct PluginCallUnderWay {
    PluginCallUnderWay() { ++s_pluginCallsUnderWay; }
    ~PluginCallUnderWay() { --s_pluginCallsUnderWay; }
    PluginCallUnderWay(const PluginCallUnderWay&) = delete;
    PluginCallUnderWay& operator=(const PluginCallUnderWay&) = delete;
};

// What the runtime no longer calls since a call of it was stopped, until
// the plugins are next loaded; and each loaded plugin's id by the name its
// file is reported under.
struct TurnedOff {
    std::set<std::string> hooks;
    std::set<int> plugins;
    // The host's stop count when each plugin was turned off.
    std::map<int, uint64_t> offAtStop;
    // The hooks each plugin turned off could not give back (see
    // JsPluginHooks), for the lines that tell it is turned off.
    std::map<int, std::vector<std::string>> hooksKept;
    // The plugins turned off whose code could not be kept from running.
    std::set<int> unsilenced;
    std::map<std::string, int, std::less<>> pluginFiles;
    std::set<std::string> scripts;
    // The host's count of the stops that count (all but those that named a
    // plugin for memory: one a plugin at most) when the plugins were
    // loaded, and whether the end of the stop allowance has been told.
    uint64_t stopsAtLoad = 0;
    bool allowanceTold = false;
};

// The plugins' internal data text they last gave for a save or were handed
// back from one, so that a save whose call gives none keeps it.
struct KeptInternals {
    std::shared_ptr<const std::string> text;
    JsPluginInternals::Source source = JsPluginInternals::Source::None;
};

// A plugin handed to the manager: its file as errors name it, and the proxy
// the manager holds of it (none for a plugin whose value was no object).
struct LoadedPlugin {
    std::string file;
    std::unique_ptr<engine::ScriptHeapObject> proxy;
};

// The plugins' state from their loading on.
struct PluginsState {
    TurnedOff turnedOff;
    KeptInternals internals;
    std::map<int, LoadedPlugin> loaded;
    // The plugins whose file failed to run or whose hand-over failed: the
    // manager may not hold them, and is told of them as turned off.
    std::set<int> notLoaded;
};

PluginsState& pluginsState() {
    static PluginsState state;
    return state;
}

TurnedOff& turnedOff() {
    return pluginsState().turnedOff;
}

// What the plugins put in the places of the manager's hooks (reset when
// the plugins load).
JsPluginHooks& pluginHooks() {
    static JsPluginHooks hooks([](int pluginId) { return isJsPluginTurnedOff(pluginId); });
    return hooks;
}

constexpr std::string_view COFFEE_SUFFIX = ".coffee";
constexpr const char* EMPTY_INTERNALS = "{}";
constexpr const char* GET_INTERNALS = "getPluginInternals";
constexpr const char* SET_INTERNALS = "setPluginInternals";

// How a call into Zerv.plugins went.
enum class CallResult {
    Done,
    // Zerv, Zerv.plugins or the function is missing (or not an object).
    Missing,
    // No script host runs, or no script may be called any more.
    NotAllowed,
    // The hook is turned off since a call of it was stopped.
    TurnedOff,
    Failed,
    Stopped,
};

// The stops that count towards the end of the allowance.
uint64_t countedStops(const engine::ScriptingCore& core) {
    return core.getStopCount() - core.getNamedHeapStopCount();
}

void appendToConsole(std::string_view text) {
    if (zerv::DebugExecuteLogWindow* console = zerv::DebugManager::getInstance()->getDebugExecuteLogWindow())
        console->addLog(text);
}

// The running host, or null.
engine::ScriptingCore* runningHost() {
    if (!engine::ScriptingCore::hasInstance()) return nullptr;
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    return core->isStarted() ? core : nullptr;
}

// Zerv.plugins into plugins and Zerv.plugins[name] into function; false
// when one of them is not an object. Inside the global's realm.
bool findPluginFunction(engine::ScriptingCore* core, const char* name, JS::MutableHandleValue plugins,
                        JS::MutableHandleValue function) {
    JSContext* cx = core->getGlobalContext();
    JS::RootedValue zerv(cx);
    if (!core->getObjectMember(core->getGlobalHandle(), "Zerv", &zerv)) return false;
    JS::RootedObject zervObject(cx, &zerv.toObject());
    if (!core->getObjectMember(zervObject, "plugins", plugins)) return false;
    JS::RootedObject pluginsObject(cx, &plugins.toObject());
    return core->getObjectMember(pluginsObject, name, function);
}

std::string pluginName(int pluginId, const std::string& file) {
    return "plugin " + std::to_string(pluginId) + " (" + file + ")";
}

// The stop that ended the call made since the host's stop count was `stops`.
engine::ScriptingCore::StopRecord callStop(const engine::ScriptingCore& core, uint64_t stops) {
    engine::ScriptingCore::StopRecord stop;
    stop.file = core.getLastStopFile();
    for (const auto& record : core.getStopsSince(stops))
        if (!record.callWentOn) stop = record;
    return stop;
}

void tell(const std::string& line) {
    engine::Log::warning("%s", line.c_str());
    appendToConsole(line);
}

// Turns the plugin off: the runtime calls its commands and conditions no
// more, the manager's handle of it runs none of its code (see
// JsPluginProxy), no function of its file runs again wherever it is called
// from, and what it put in the places of the manager's hooks gives way to
// what it replaced, so the hooks that call every plugin stay on for the
// rest (those it could not give back in are kept for its line).
void turnOffPlugin(int pluginId) {
    if (!turnedOff().plugins.insert(pluginId).second) return;
    const auto found = pluginsState().loaded.find(pluginId);
    engine::ScriptingCore* core = runningHost();
    turnedOff().offAtStop[pluginId] = core ? core->getStopCount() : 0;
    if (found == pluginsState().loaded.end() || !core) return;
    // Done whole, also inside a stopped call whose watchdog asks again.
    const engine::ScriptingCore::HostWork work(core);
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    if (found->second.proxy) {
        JS::RootedObject proxy(cx, found->second.proxy->get());
        if (proxy) JsPluginProxy::turnOff(cx, proxy);
    }
    // Its functions that others hold (a callback, a hook) run no more.
    if (!found->second.file.empty() && !core->silenceFile(found->second.file))
        turnedOff().unsilenced.insert(pluginId);
    std::vector<std::string> kept = pluginHooks().giveBack(core, pluginId);
    if (!kept.empty()) turnedOff().hooksKept[pluginId] = std::move(kept);
}

// ", but Zerv.plugins.x could not be given back to what it replaced" for
// the places (a hook, the manager's, Zerv's) the plugin, turned off, could
// not give back, and ", but its code could not be kept from running" where
// its file could not be silenced; "" for neither: the rest goes on.
std::string notGivenBack(int pluginId) {
    std::string text;
    if (turnedOff().unsilenced.count(pluginId) > 0) text = ", but its code could not be kept from running";
    const auto found = turnedOff().hooksKept.find(pluginId);
    if (found == turnedOff().hooksKept.end() || found->second.empty()) return text;
    const std::vector<std::string>& hooks = found->second;
    std::string names;
    for (size_t i = 0; i < hooks.size(); ++i) {
        if (i > 0) names += i + 1 == hooks.size() ? " and " : ", ";
        names += hooks[i];
    }
    text += (text.empty() ? ", but " : ", and ") + names + (hooks.size() == 1 ? " could" : " could each") +
            " not be given back to what it replaced (the player calls what is below it)";
    return text;
}

std::string pluginFile(int pluginId) {
    const auto found = pluginsState().loaded.find(pluginId);
    return found == pluginsState().loaded.end() ? std::string() : found->second.file;
}

// After a call through Zerv.plugins[hook] that the host stopped: turns off
// the plugin whose code it was (see ScriptCodeOwner; its code runs no more
// once it is turned off, so the hook goes on). A stop for memory no plugin
// made turns nothing off (the stops the game takes bound it); a stop in
// code of no plugin (the manager's own), or in a plugin's that runs though
// it is off already, turns the hook off.
void turnOffAfterStop(const engine::ScriptingCore& core, uint64_t stops, const std::string& hook) {
    const engine::ScriptingCore::StopRecord stop = callStop(core, stops);
    std::string line = "Runtime error: Zerv.plugins." + hook + " was stopped";
    const int owner = stop.owner;
    if (stop.unnamed) {
        // Memory no plugin holds: whatever ran when it was found is not to
        // blame for it.
        line += " for the scripts' memory; no plugin can be named for it, and nothing is turned off.";
    } else if (owner >= 0) {
        // Off since before this call, its code ran all the same.
        const auto off = turnedOff().offAtStop.find(owner);
        const bool alone = off == turnedOff().offAtStop.end() || off->second > stops;
        turnOffPlugin(owner);
        const std::string file = pluginFile(owner);
        line += !stop.file.empty() && stop.file == file ? " in " + pluginName(owner, file)
                                                        : " calling plugin " + std::to_string(owner);
        if (alone) {
            line += "; plugin " + std::to_string(owner) + " is turned off" + notGivenBack(owner) + ".";
        } else {
            turnedOff().hooks.insert(hook);
            line += "; plugin " + std::to_string(owner) + " and the plugins' " + hook + " are turned off.";
        }
    } else {
        turnedOff().hooks.insert(hook);
        if (!stop.file.empty()) line += " in " + stop.file;
        line += "; the plugins' " + hook + " is turned off.";
    }
    tell(line);
}

// Stops for the memory that no plugin kept, told while the call went on (in
// a call that had ended): the line of each says what they turned off.
void tellUnnamedStops(const engine::ScriptingCore& core, uint64_t stops) {
    for (const auto& record : core.getStopsSince(stops)) {
        if (record.callWentOn && record.unnamed)
            tell(
                "Runtime error: the scripts' memory is past its limit; no plugin can be named for it, and "
                "nothing "
                "is turned off.");
    }
}

void lookAtHooks(engine::ScriptingCore* core, int running);

// The host's name of each plugin, and what it does when it blames one.
void describePluginsToHost(engine::ScriptingCore* core) {
    core->setOwnerDescriber([](int pluginId) {
        const std::string file = pluginFile(pluginId);
        return engine::ScriptingCore::OwnerInfo{file, pluginName(pluginId, file)};
    });
    core->setOwnerStopped([](int pluginId, bool callGoesOn) {
        turnOffPlugin(pluginId);
        // A plugin blamed for what it kept after its code had ended: the
        // call that runs now goes on, and is not told as stopped. The rest
        // goes on as before only where every hook it took is given back.
        if (callGoesOn) {
            const std::string kept = notGivenBack(pluginId);
            tell("Runtime error: " + pluginName(pluginId, pluginFile(pluginId)) +
                 " kept the scripts' memory past their limit; it is turned off" +
                 (kept.empty() ? ", and the rest goes on." : kept + "."));
        } else if (s_pluginCallsUnderWay == 0) {
            // Stopped in a call the plugins' calls here do not tell (a
            // promise reaction of its file, a function of its file the
            // player called back).
            tell("Runtime error: a script call was stopped in " + pluginName(pluginId, pluginFile(pluginId)) +
                 "; plugin " + std::to_string(pluginId) + " is turned off" + notGivenBack(pluginId) + ".");
        }
    });
    // A function of a plugin's file is the plugin's code wherever it runs:
    // what it makes is the plugin's memory wherever it is kept (and where
    // its maker is not known, what its closures, its object and the globals
    // its code made hold).
    core->setOwnerOfFile([](std::string_view file) {
        const auto& files = turnedOff().pluginFiles;
        const auto found = files.find(file);
        return found == files.end() ? -1 : found->second;
    });
    core->setOwnerIsOn([](int pluginId) { return !isJsPluginTurnedOff(pluginId); });
    // What a plugin's promise job put in a hook's place is its own, job by
    // job: two wrappers put in place in one drain are two links.
    core->setJobFinished([](int pluginId) {
        if (pluginId < 0) return;
        if (engine::ScriptingCore* host = runningHost()) lookAtHooks(host, pluginId);
    });
    core->setOwnerObjects([](std::vector<std::pair<int, JSObject*>>& objects) {
        for (const auto& [id, plugin] : pluginsState().loaded) {
            if (!plugin.proxy) continue;
            if (JSObject* object = JsPluginProxy::pluginOf(plugin.proxy->get()))
                objects.emplace_back(id, object);
        }
    });
}

// Tells the links of plugins already off that a look at the hooks could
// not give back.
void tellNotGivenBack(const JsPluginHooks::NotGivenBack& failed) {
    for (const auto& [pluginId, hook] : failed) {
        std::vector<std::string>& kept = turnedOff().hooksKept[pluginId];
        if (std::find(kept.begin(), kept.end(), hook) == kept.end()) kept.push_back(hook);
        tell("Runtime error: " + pluginName(pluginId, pluginFile(pluginId)) + " is turned off" +
             notGivenBack(pluginId) + ".");
    }
}

// Looks at the hooks (see JsPluginHooks) after a call ran as `running`'s
// code (-1: no plugin's).
void lookAtHooks(engine::ScriptingCore* core, int running) {
    tellNotGivenBack(pluginHooks().look(core, running));
}

// Calls Zerv.plugins[name](args...) with Zerv.plugins as `this`, unless the
// host is not running, no script may be called or the hook has been turned
// off. What is called is resolved through what the plugins put in the
// hook's place: never a function of a plugin turned off. The lookups count
// towards the call's budgets: a getter can loop as well as a function. A
// failed call is reported by the host.
template <class... Args>
CallResult callPluginsFor(const char* name, JS::MutableHandleValue result, const Args&... args) {
    engine::ScriptingCore* core = runningHost();
    if (!core) return CallResult::NotAllowed;
    if (turnedOff().hooks.count(name) > 0) return CallResult::TurnedOff;
    if (!mayCallScripts()) return CallResult::NotAllowed;
    JSContext* cx = core->getGlobalContext();
    const uint64_t stops = core->getStopCount();
    bool found = false;
    bool ok = false;
    {
        const PluginCallUnderWay underWay;
        engine::ScriptingCore::CallScope scope(core, std::string("Zerv.plugins.") + name);
        JSAutoRealm realm(cx, core->getGlobalObject());
        JsPluginHooks& hooks = pluginHooks();
        lookAtHooks(core, -1);
        const JsPluginHooks::CallScope hookCall(hooks);
        JS::RootedValue plugins(cx);
        JS::RootedValue function(cx);
        switch (hooks.resolve(core, name, &plugins, &function)) {
            case JsPluginHooks::Found::Function:
                found = true;
                break;
            case JsPluginHooks::Found::Missing:
                break;
            case JsPluginHooks::Found::NotLooked:
                found = findPluginFunction(core, name, &plugins, &function);
                break;
        }
        ok = found && core->call(plugins, function, result, args...);
        lookAtHooks(core, -1);
    }
    if (core->wasCallStoppedSince(stops)) {
        turnOffAfterStop(*core, stops, name);
        return CallResult::Stopped;
    }
    tellUnnamedStops(*core, stops);
    if (ok) return CallResult::Done;
    return found ? CallResult::Failed : CallResult::Missing;
}

template <class... Args>
bool callPluginsWithResult(const char* name, JS::MutableHandleValue result, const Args&... args) {
    return callPluginsFor(name, result, args...) == CallResult::Done;
}

template <class... Args>
bool callPlugins(const char* name, const Args&... args) {
    engine::ScriptingCore* core = runningHost();
    if (!core) return false;
    JS::RootedValue ignored(core->getGlobalContext());
    return callPluginsWithResult(name, &ignored, args...);
}

// The ids of the plugins turned off, and of those that failed to load, for
// the hooks of the save data: a manager keeps what the save held for them.
std::vector<int32_t> turnedOffPlugins() {
    std::set<int> plugins = turnedOff().plugins;
    plugins.insert(pluginsState().notLoaded.begin(), pluginsState().notLoaded.end());
    return {plugins.begin(), plugins.end()};
}

// Calls a hook of the save data with args... and the ids of the plugins
// turned off last. A call stopped in a plugin that was on has turned that
// plugin off alone: it is made once more, passing it by, so that the other
// plugins still give or get their data.
template <class... Args>
CallResult callSaveDataHook(const char* name, JS::MutableHandleValue result, const Args&... args) {
    CallResult outcome = callPluginsFor(name, result, args..., turnedOffPlugins());
    if (outcome == CallResult::Stopped && turnedOff().hooks.count(name) == 0)
        outcome = callPluginsFor(name, result, args..., turnedOffPlugins());
    return outcome;
}

// Why a call of the hook gave the plugins' data no text; empty for a call
// that was not there to make.
std::string internalsFailure(CallResult outcome) {
    const std::string call = std::string("Zerv.plugins.") + GET_INTERNALS;
    switch (outcome) {
        case CallResult::Done:
        case CallResult::Missing:
            return {};
        case CallResult::NotAllowed:
            return "no plugin script runs any more";
        case CallResult::TurnedOff:
            return call + " is turned off since a call of it was stopped";
        case CallResult::Failed:
            return call + " failed";
        case CallResult::Stopped:
            return call + " was stopped";
    }
    return {};
}

// "a number", "an object", ... for the line of a result that is no text.
std::string kindOfValue(JS::HandleValue value) {
    if (value.isUndefined()) return "undefined";
    if (value.isNull()) return "null";
    if (value.isNumber()) return "a number";
    if (value.isBoolean()) return "a boolean";
    if (value.isObject()) return "an object";
    return "a value of another kind";
}

// The text the plugins last had, with why they gave none now.
JsPluginInternals keptInternals(std::string failure) {
    const KeptInternals& kept = pluginsState().internals;
    JsPluginInternals internals;
    internals.failure = std::move(failure);
    if (kept.text) {
        internals.source = kept.source;
        internals.text = kept.text;
    } else {
        internals.source = JsPluginInternals::Source::None;
        internals.text = std::make_shared<const std::string>(EMPTY_INTERNALS);
    }
    return internals;
}

bool endsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// A plugin kept as CoffeeScript in the editor ships as the compiled ".js".
std::string scriptPathOf(const std::string& filename) {
    if (!endsWithIgnoringCase(filename, COFFEE_SUFFIX)) return filename;
    return filename.substr(0, filename.size() - COFFEE_SUFFIX.size()) + ".js";
}

// A record's JSON text as a script value; an absent or unreadable text is
// null (the texts come from the JSON writer, so unreadable ones are rare).
void jsonValue(engine::ScriptingCore* core, const std::string& json, JS::MutableHandleValue out) {
    out.setNull();
    if (json.empty()) return;
    JSContext* cx = core->getGlobalContext();
    if (!engine::parseJson(cx, json, out)) {
        core->reportPendingException();
        out.setNull();
    }
}

// Evaluates the plugin file's expression and hands its value to
// Zerv.plugins.reload. Only the file's own text is compiled (as the
// expression of a function, the line feed ending a last line comment);
// the record's texts reach the plugin as values, never as source.
bool loadPlugin(engine::ScriptingCore* core, const std::string& source, const std::string& sourceName, int id,
                const std::string& locale, const zerv::data::PluginData& record) {
    JSContext* cx = core->getGlobalContext();
    const PluginCallUnderWay underWay;
    engine::ScriptingCore::CallScope scope(core, "Zerv.plugins.reload");
    JSAutoRealm realm(cx, core->getGlobalObject());
    engine::ScriptingCore::OwnerScope owner(core, id);
    JS::RootedValue plugin(cx);
    const std::string loader = "(function(){ var obj = " + source + "\n; return obj; })()";
    if (!core->evalString(loader, &plugin, sourceName)) return false;
    if (plugin.isNullOrUndefined()) return true;
    if (plugin.isObject()) {
        // The manager holds the plugin through a handle of the host's.
        JS::RootedObject object(cx, &plugin.toObject());
        JSObject* proxy = JsPluginProxy::create(cx, object, id);
        if (!proxy) {
            core->reportPendingException();
            return false;
        }
        plugin.setObject(*proxy);
        pluginsState().loaded[id].proxy = std::make_unique<engine::ScriptHeapObject>(proxy);
    }

    JS::RootedValue plugins(cx);
    JS::RootedValue reload(cx);
    if (!findPluginFunction(core, "reload", &plugins, &reload) || !JS::IsCallable(&reload.toObject())) {
        engine::ScriptingCore::reportError(sourceName.c_str(), 0,
                                           "TypeError: Zerv.plugins.reload is not a function");
        return false;
    }
    JS::RootedValueArray<5> args(cx);
    args[0].set(plugin);
    args[1].setInt32(id);
    if (!engine::toScript(cx, locale, args[2])) {
        core->reportPendingException();
        return false;
    }
    jsonValue(core, record.getInternalJson(), args[3]);
    jsonValue(core, record.getParamValueJson(), args[4]);
    JS::RootedValue ignored(cx);
    const bool ok = core->callFunction(plugins, reload, args, &ignored);
    return owner.finish() && ok;
}

}  // namespace

bool isJsPluginsLoaded() {
    return s_pluginsLoaded;
}

void setJsPluginsLoaded(bool loaded) {
    s_pluginsLoaded = loaded;
}

void loadJsPlugins() {
    engine::ScriptingCore* core = runningHost();
    if (!core) {
        engine::Log::warning("loadJsPlugins: the script host is not running; no plugin is loaded");
        return;
    }
    GameManager* manager = GameManager::getInstance();
    const zerv::data::ProjectData* project = manager->getProjectData();
    if (!project) engine::Log::warning("loadJsPlugins: no project is loaded");
    const std::string projectPath = GameManager::getProjectPathFromProjectFile(manager->getProjectFilePath());
    std::string locale;
    if (project && project->getGameInformation()) locale = project->getGameInformation()->getMainLanguage();

    // The plugins start from their records: nothing is kept of an earlier
    // run, and the files of plugins turned off in it run again.
    pluginsState() = PluginsState();
    core->forgetSilencedFiles();
    turnedOff().stopsAtLoad = countedStops(*core);
    describePluginsToHost(core);
    // What is in the hooks' places before any plugin runs is the manager's own.
    pluginHooks().reset();
    lookAtHooks(core, -1);
    const auto records =
        project ? project->getPluginArray() : std::vector<engine::RefPtr<zerv::data::PluginData>>();
    for (const auto& record : records) {
        if (!record->getEnabled()) continue;
        // Past the stop allowance the rest is not loaded (told once).
        if (!mayCallScripts()) break;
        const int id = static_cast<int>(record->getId());
        if (record->getFilename().empty()) {
            // The record's name climbs out of the project folder (refused
            // when the project was read).
            appendToConsole("Runtime error: plugin " + std::to_string(id) +
                            " is refused: its file name leaves the project folder.");
            continue;
        }
        const std::string path = scriptPathOf(record->getFilename());
        std::string source;
        if (engine::FileUtils::getInstance()->getContents(path, source) != engine::FileUtils::Status::OK)
            source.clear();
        if (source.compare(0, 3, "\xEF\xBB\xBF") == 0) source.erase(0, 3);
        if (source.empty()) {
            appendToConsole("Runtime error: " + path + " is not found or empty.");
            continue;
        }
        // Errors name the plugin as the project does ("plugins/x.js"); a
        // later record of the same file is a plugin of its own, compiled
        // under a name of its own ("plugins/x.js (plugin 7)"), so that its
        // errors, stops and turning off are its own.
        std::string sourceName =
            path.compare(0, projectPath.size(), projectPath) == 0 ? path.substr(projectPath.size()) : path;
        if (turnedOff().pluginFiles.count(sourceName) > 0)
            sourceName += " (plugin " + std::to_string(id) + ")";
        turnedOff().pluginFiles[sourceName] = id;
        pluginsState().loaded[id].file = sourceName;
        const uint64_t stops = core->getStopCount();
        const bool loaded = loadPlugin(core, source, sourceName, id, locale, *record);
        // What it put in the hooks' places as it was handed over is its own.
        lookAtHooks(core, id);
        // A plugin stopped while it loads is not called for its commands and
        // conditions either.
        if (core->wasCallStoppedSince(stops)) turnOffPlugin(id);
        if (!loaded) {
            // What the save held for it stays in the next save (the manager
            // is told it is off).
            pluginsState().notLoaded.insert(id);
            appendToConsole("Runtime error: Zerv.plugins.reload(" + source + ", " + std::to_string(id) +
                            ", \"" + locale + "\", " + record->getInternalJson() + ", " +
                            record->getParamValueJson() + ")");
            // The console line carries the whole source; the log names the
            // plugin (its error line is there already while plugins start).
            engine::Log::warning("Plugin %d (%s) is not loaded: its script failed or was stopped", id,
                                 sourceName.c_str());
        }
    }
    s_pluginsLoaded = true;
}

void updateJsPlugins(float seconds) {
    if (!s_pluginsLoaded) return;
    // The start is over: from now on script errors go to the console only.
    if (engine::ScriptingCore::areErrorsLogged()) engine::ScriptingCore::setErrorsLogged(false);
    callPlugins("updatePlugins", static_cast<double>(seconds));
}

void unloadJsPlugins() {
    if (!s_pluginsLoaded || !engine::ScriptingCore::hasInstance()) return;
    callPlugins("unloadPlugins");
    s_pluginsLoaded = false;
    // What follows (a restart's start) is logged again.
    engine::ScriptingCore::setErrorsLogged(true);
}

void setJsPluginsLocale(const std::string& locale) {
    if (!s_pluginsLoaded) return;
    callPlugins("setLocalePlugins", locale);
}

JsPluginInternals getJsPluginInternals() {
    if (!s_pluginsLoaded)
        return {
            JsPluginInternals::Source::Given, std::make_shared<const std::string>(EMPTY_INTERNALS), 0, {}};
    engine::ScriptingCore* core = runningHost();
    if (!core) return keptInternals("the script host is not running");
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValue result(cx);
    const CallResult outcome = callSaveDataHook(GET_INTERNALS, &result);
    if (outcome != CallResult::Done) return keptInternals(internalsFailure(outcome));
    if (!result.isString()) {
        return keptInternals(std::string("Zerv.plugins.") + GET_INTERNALS + " gave " + kindOfValue(result) +
                             ", not a text");
    }
    // A character takes at least one byte: more characters than a save
    // keeps are refused before the string is flattened or copied.
    JsPluginInternals internals;
    internals.length = engine::scriptStringLength(result);
    internals.source = JsPluginInternals::Source::TooLarge;
    if (internals.length > MAX_PLUGIN_INTERNALS_BYTES) return internals;
    // Converted here rather than as a native's argument: a save keeps far
    // more than a native takes.
    JS::RootedString string(cx, result.toString());
    JSLinearString* linear = JS_EnsureLinearString(cx, string);
    if (!linear) {
        JS_ClearPendingException(cx);
        return keptInternals("the text of Zerv.plugins.getPluginInternals could not be read");
    }
    const size_t bytes = JS::GetDeflatedUTF8StringLength(linear);
    if (bytes > MAX_PLUGIN_INTERNALS_BYTES) return internals;
    std::string text(bytes, '\0');
    JS::DeflateStringToUTF8Buffer(linear, mozilla::Span<char>(text.data(), text.size()));
    internals.source = JsPluginInternals::Source::Given;
    internals.text = std::make_shared<const std::string>(std::move(text));
    pluginsState().internals = {internals.text, JsPluginInternals::Source::LastSave};
    return internals;
}

void setJsPluginInternals(std::string internals) {
    if (!s_pluginsLoaded) return;
    engine::ScriptingCore* core = runningHost();
    auto text = std::make_shared<const std::string>(std::move(internals));
    // What the save held is what the plugins last had, whether or not the
    // call below gets it to each of them.
    pluginsState().internals = {text, JsPluginInternals::Source::LastLoad};
    if (!core) return;
    JS::RootedValue ignored(core->getGlobalContext());
    callSaveDataHook(SET_INTERNALS, &ignored, *text);
}

bool isJsPluginTurnedOff(int pluginId) {
    return turnedOff().plugins.count(pluginId) > 0;
}

bool mayCallScripts() {
    engine::ScriptingCore* core = runningHost();
    if (!core) return false;
    TurnedOff& state = turnedOff();
    if (countedStops(*core) - state.stopsAtLoad < MAX_SCRIPT_STOPS) return true;
    if (!state.allowanceTold) {
        state.allowanceTold = true;
        const std::string line = engine::Log::format(
            "Runtime error: scripts have been stopped %llu times; no plugin or project script runs until the "
            "game restarts.",
            static_cast<unsigned long long>(MAX_SCRIPT_STOPS));
        engine::Log::warning("%s", line.c_str());
        appendToConsole(line);
    }
    return false;
}

int jsPluginOfFile(const std::string& file) {
    const auto& files = turnedOff().pluginFiles;
    const auto found = files.find(file);
    return found == files.end() ? -1 : found->second;
}

void turnOffJsPlugin(int pluginId) {
    turnOffPlugin(pluginId);
}

void noteJsPluginHooks(int pluginId) {
    if (engine::ScriptingCore* core = runningHost()) lookAtHooks(core, pluginId);
}

size_t jsPluginHookLinks(const std::string& hook) {
    return pluginHooks().links(hook);
}

bool isScriptTurnedOff(const std::string& name) {
    return turnedOff().scripts.count(name) > 0;
}

void turnOffScript(const std::string& name) {
    turnedOff().scripts.insert(name);
}

bool callJsPlugin(int pluginId, const char* hook, const std::function<bool()>& call) {
    engine::ScriptingCore* core = runningHost();
    if (!core || isJsPluginTurnedOff(pluginId) || !mayCallScripts()) return false;
    const uint64_t stops = core->getStopCount();
    bool ok = false;
    {
        const PluginCallUnderWay underWay;
        engine::ScriptingCore::CallScope scope(core, std::string("Zerv.plugins.") + hook);
        engine::ScriptingCore::OwnerScope owner(core, pluginId);
        ok = call();
        ok = owner.finish() && ok;
    }
    if (!core->wasCallStoppedSince(stops)) return ok;
    // A stopped call's result is not used.
    turnOffAfterStop(*core, stops, hook);
    return false;
}
