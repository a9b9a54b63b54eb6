/*
 * Finds the game's native libraries, checks and opens them, and drives them through the functions
 * they export. load collects the candidate paths and hands each to loadPlugin, which adds an entry
 * to _plugins only after the library's initialize has returned true, so update and unload meet
 * only initialised libraries. Calls into a library run in the global's realm and inside a
 * CallScope, and an exception left pending is reported before the next library gets its turn. Once
 * initialize has run, the library is released rather than closed, whichever way it ends.
 */
#include "script/DllPluginManagerLinux.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "app/GameManager.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/script/ScriptingCore.h"
#include "script/GameFolder.h"
#include "script/NativeLibraryCheck.h"

namespace fs = std::filesystem;

namespace {

// The running host, or null.
engine::ScriptingCore* runningHost() {
    // An instance that exists but has not been started counts as no host.
    if (!engine::ScriptingCore::hasInstance()) return nullptr;
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    return core->isStarted() ? core : nullptr;
}

// Without a log window the text is dropped here; each caller has already written it to the engine
// log.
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
    // "/game/plugins/linux/a.so" gives "a.so"; a path without a slash is its own name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

engine::RefPtr<DllPluginManagerLinux> DllPluginManagerLinux::create() {
    return engine::RefPtr<DllPluginManagerLinux>(new DllPluginManagerLinux());
}

DllPluginManager* DllPluginManagerLinux::createManager() {
    // The bare pointer has no owner until getInstance stores it in its RefPtr.
    return new DllPluginManagerLinux();
}

DllPluginManagerLinux::~DllPluginManagerLinux() {
    unload();
}

std::string DllPluginManagerLinux::pluginFolder() {
    const std::string game = GameFolder::path();
    // The game folder ends with a slash, so "/games/demo/" gives "/games/demo/plugins/linux/".
    return game.empty() ? std::string() : game + PLUGIN_FOLDER;
}

// Works in two passes: the first gathers names by extension alone, the second checks them in
// sorted order, so that the reports and the cut at MAX_PLUGINS follow name order too.
std::vector<std::string> DllPluginManagerLinux::findPluginFiles(const std::string& folder,
                                                                const std::string& root) {
    std::vector<std::string> named;
    std::error_code ec;
    size_t entries = 0;
    // The error_code forms keep a missing or unreadable folder from throwing: it just yields no
    // names. An error on the way ends the walk and keeps the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Every entry counts, not only libraries: the 4097th stops the walk, whatever its name.
        if (++entries > MAX_FOLDER_ENTRIES) {
            reportFolder(folder, "it holds more than " + std::to_string(MAX_FOLDER_ENTRIES) +
                                     " entries; those past them are not looked at");
            break;
        }
        // Only the last extension is compared, and by case: "a.so.1" has the extension ".1" and is
        // passed over without a report.
        if (it->path().extension() == ".so") named.push_back(it->path().string());
    }
    // A directory is walked in no defined order. The sort compares characters, so "p10.so" loads
    // before "p2.so".
    std::sort(named.begin(), named.end());
    std::vector<std::string> kept;
    for (std::string& path : named) {
        std::error_code typeError;
        // The status follows links, so the kinds tested below are those of a link's target.
        const fs::file_status status = fs::status(path, typeError);
        // Asked before the containment check, which also answers false for a path that does not
        // exist and would give a misleading reason.
        if (!fs::exists(status)) {
            reportLeftOut(path, "it is a link that leads nowhere");
            continue;
        }
        // A link may point anywhere: only libraries that really lie in the
        // game folder are opened.
        if (!GameFolder::contains(root, path)) {
            reportLeftOut(path, "it lies outside the game folder");
            continue;
        }
        if (fs::is_directory(status)) {
            reportLeftOut(path, "it is a folder");
            continue;
        }
        if (fs::is_fifo(status)) {
            reportLeftOut(path, "it is a FIFO");
            continue;
        }
        if (!fs::is_regular_file(status)) {
            reportLeftOut(path, "it is not a file");
            continue;
        }
        // Tested last, so that entries refused above use up none of the 64 places. From the 65th
        // usable library on, each one is reported by name.
        if (kept.size() >= MAX_PLUGINS) {
            reportLeftOut(path, "the folder holds more than " + std::to_string(MAX_PLUGINS) + " libraries");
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

    // The host is looked for only once there is something to load, so a game without native
    // plugins succeeds even when no host is running.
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
        // One failure does not stop the others; it only turns the overall answer to false.
        if (!loadPlugin(path, cx, core->getGlobalHandle())) allLoaded = false;
    }
    return allLoaded;
}

// The caller must already be in the realm of the global, as load is: this method does not enter it
// itself.
bool DllPluginManagerLinux::loadPlugin(const std::string& path, JSContext* cx, JS::HandleObject global) {
    Plugin plugin;
    plugin.name = fileNameOf(path);
    // What it pulls in from the game folder is checked before the loader
    // maps any of it.
    if (const std::string game = GameFolder::path(); !game.empty()) {
        if (std::string reason = NativeLibraryCheck::check(path, game); !reason.empty()) {
            reportLeftOut(path, reason);
            return false;
        }
    }
    if (!plugin.library.open(path)) {
        reportLeftOut(path, plugin.library.errorText());
        return false;
    }
    plugin.initialize = plugin.library.function<ZervPluginInitializeFunc>(engine::kPluginInitializeName);
    plugin.update = plugin.library.function<ZervPluginUpdateFunc>(engine::kPluginUpdateName);
    plugin.finalize = plugin.library.function<ZervPluginFinalizeFunc>(engine::kPluginFinalizeName);
    // Only update is optional. If both required functions are missing, the message names
    // initialize.
    if (!plugin.initialize || !plugin.finalize) {
        reportLeftOut(path,
                      std::string("it does not export \"") +
                          (plugin.initialize ? engine::kPluginFinalizeName : engine::kPluginInitializeName) +
                          "\"");
        return false;
    }

    GameManager* manager = GameManager::getInstance();
    // The library is given a pointer into this local string, which is gone once loadPlugin
    // returns.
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
    // While the host is not running the frame is skipped and the libraries stay in the list.
    if (!core) return;
    JSContext* cx = core->getGlobalContext();
    JSAutoRealm realm(cx, core->getGlobalObject());
    for (Plugin& plugin : _plugins) {
        if (!plugin.update) continue;
        // Read before the call, so that a stop from an earlier call is not blamed on this library.
        const uint64_t stops = core->getStopCount();
        {
            engine::ScriptingCore::CallScope scope(core);
            plugin.update(dt, cx, core->getGlobalHandle());
        }
        reportLeftException(core);
        // Asked for each library by itself, so one that was stopped does not turn off the rest.
        if (core->wasCallStoppedSince(stops)) {
            // Each later frame would cost the budget again.
            plugin.update = nullptr;
            const std::string line = "Runtime error: the update of native plugin " + plugin.name +
                                     " was stopped; it is turned off.";
            engine::Log::warning("%s", line.c_str());
            appendToConsole(line);
        }
    }
}

void DllPluginManagerLinux::unload() {
    // Makes a repeated call harmless, such as the destructor's after an explicit unload.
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

void DllPluginManagerLinux::reportFolder(const std::string& folder, const std::string& reason) {
    const std::string line = "Native plugins of " + std::string(PLUGIN_FOLDER) + ": " + reason + ".";
    // The console gets the short line, the log also the full folder. The text goes in as an
    // argument, so a percent sign in a path is not read as a format.
    engine::Log::warning("%s (%s)", line.c_str(), folder.c_str());
    appendToConsole(line);
}

void DllPluginManagerLinux::reportLeftOut(const std::string& path, const std::string& reason) {
    const std::string line = "Native plugin " + fileNameOf(path) + " is not loaded: " + reason + ".";
    engine::Log::warning("%s (%s)", line.c_str(), path.c_str());
    appendToConsole(line);
}
