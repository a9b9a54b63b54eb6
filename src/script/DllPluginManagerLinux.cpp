#include "script/DllPluginManagerLinux.h"

#include <utility>

#include "app/GameManager.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/script/ScriptingCore.h"
#include "script/GameFolder.h"

namespace {

// The running host, or null.
engine::ScriptingCore* runningHost() {
    if (!engine::ScriptingCore::hasInstance()) return nullptr;
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    return core->isStarted() ? core : nullptr;
}

void appendToConsole(const std::string& text) {
    if (zerv::DebugExecuteLogWindow* console = zerv::DebugManager::getInstance()->getDebugExecuteLogWindow())
        console->addLog(text);
}

// An exception a library left pending is reported like any script error,
// so that it does not leak into the next call.
void reportLeftException(engine::ScriptingCore* core) {
    if (JS_IsExceptionPending(core->getGlobalContext())) core->reportPendingException();
}

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

engine::RefPtr<DllPluginManagerLinux> DllPluginManagerLinux::create() {
    return engine::RefPtr<DllPluginManagerLinux>(new DllPluginManagerLinux());
}

DllPluginManager* DllPluginManagerLinux::createManager() {
    return new DllPluginManagerLinux();
}

DllPluginManagerLinux::~DllPluginManagerLinux() {
    unload();
}

std::string DllPluginManagerLinux::pluginFolder() {
    const std::string game = GameFolder::path();
    return game.empty() ? std::string() : game + PLUGIN_FOLDER;
}

std::vector<std::string> DllPluginManagerLinux::findPluginFiles(const std::string& folder,
                                                                const std::string& root) {
    std::vector<std::string> kept;
    for (std::string& path : platform::DynamicLibrary::listLibraries(folder)) {
        // A link may point anywhere: only libraries that really lie in the
        // game folder are opened.
        if (!GameFolder::contains(root, path)) {
            reportLeftOut(path, "it lies outside the game folder");
            continue;
        }
        kept.push_back(std::move(path));
    }
    return kept;
}

bool DllPluginManagerLinux::load() {
    if (!_plugins.empty()) unload();
    const std::string folder = pluginFolder();
    if (folder.empty()) return true;
    const std::vector<std::string> files = findPluginFiles(folder, GameFolder::path());
    if (files.empty()) return true;

    engine::ScriptingCore* core = runningHost();
    if (!core) {
        engine::Log::warning("Native plugins of %s are not loaded: the script host is not running",
                             folder.c_str());
        return false;
    }
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    bool allLoaded = true;
    for (const std::string& path : files) {
        if (!loadPlugin(path, cx, core->getGlobalHandle())) allLoaded = false;
    }
    return allLoaded;
}

bool DllPluginManagerLinux::loadPlugin(const std::string& path, JSContext* cx, JS::HandleObject global) {
    Plugin plugin;
    if (!plugin.library.open(path)) {
        reportLeftOut(path, plugin.library.errorText());
        return false;
    }
    plugin.initialize = plugin.library.function<ZervPluginInitializeFunc>(engine::kPluginInitializeName);
    plugin.update = plugin.library.function<ZervPluginUpdateFunc>(engine::kPluginUpdateName);
    plugin.finalize = plugin.library.function<ZervPluginFinalizeFunc>(engine::kPluginFinalizeName);
    if (!plugin.initialize || !plugin.finalize) {
        reportLeftOut(path,
                      std::string("it does not export \"") +
                          (plugin.initialize ? engine::kPluginFinalizeName : engine::kPluginInitializeName) +
                          "\"");
        return false;
    }

    GameManager* manager = GameManager::getInstance();
    const std::string version = manager->getAppName() + " " + manager->getAppVersion();
    engine::ScriptingCore* core = engine::ScriptingCore::fromContext(cx);
    bool initialized = false;
    {
        engine::ScriptingCore::CallScope scope(core);
        initialized = plugin.initialize(version.c_str(), cx, global);
    }
    if (core) reportLeftException(core);
    if (!initialized) {
        // Its code has run with the context and may have left functions of
        // its own on the global object: it stays mapped.
        plugin.library.release();
        reportLeftOut(path, "its \"initialize\" returned false");
        return false;
    }
    _plugins.push_back(std::move(plugin));
    return true;
}

void DllPluginManagerLinux::update(float dt) {
    if (_plugins.empty()) return;
    engine::ScriptingCore* core = runningHost();
    if (!core) return;
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    for (const Plugin& plugin : _plugins) {
        if (!plugin.update) continue;
        {
            engine::ScriptingCore::CallScope scope(core);
            plugin.update(dt, cx, core->getGlobalHandle());
        }
        reportLeftException(core);
    }
}

void DllPluginManagerLinux::unload() {
    if (_plugins.empty()) return;
    engine::ScriptingCore* core = runningHost();
    if (!core) {
        // Without the host a library cannot be finalised, and freeing it
        // unfinalised could leave its code running from unmapped memory.
        for (Plugin& plugin : _plugins) plugin.library.release();
        _plugins.clear();
        return;
    }
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    // Taken first: a library's finalize may not load or unload plugins
    // again through this list.
    std::vector<Plugin> plugins = std::exchange(_plugins, {});
    for (Plugin& plugin : plugins) {
        {
            engine::ScriptingCore::CallScope scope(core);
            plugin.finalize(cx, core->getGlobalHandle());
        }
        reportLeftException(core);
        // Not closed: script functions the library defined may outlive its
        // finalize on the global object, and calling one must not jump into
        // unmapped code. Loading it again opens the same mapping.
        plugin.library.release();
    }
}

void DllPluginManagerLinux::reportLeftOut(const std::string& path, const std::string& reason) {
    const std::string line = "Native plugin " + fileNameOf(path) + " is not loaded: " + reason + ".";
    engine::Log::warning("%s (%s)", line.c_str(), path.c_str());
    appendToConsole(line);
}
