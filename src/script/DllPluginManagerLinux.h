#pragma once

#include <string>
#include <vector>

#include <jsapi.h>

#include "engine/base/RefPtr.h"
#include "engine/script/NativePluginApi.h"
#include "platform/DynamicLibrary.h"
#include "script/DllPluginManager.h"

// The native plugin libraries of Linux: the ".so" files directly inside the
// game folder's "plugins/linux/", loaded in name order. A library that does
// not open (a file that is not a whole shared object for this machine among
// them, or one that pulls in such a library from the game folder: see
// NativeLibraryCheck), lacks "initialize" or "finalize", or whose
// "initialize" answers false is named with the reason in the console and the
// engine log and left out; so is an entry named ".so" that is no file (a
// folder, a FIFO, a link that leads nowhere or out of the game folder). At
// most MAX_PLUGINS libraries load, of the first MAX_FOLDER_ENTRIES entries
// of the folder. A library whose "update" runs a script the host stops has
// its update turned off, with a line. A library whose "initialize" has run is never unmapped (neither when
// it refuses nor after its "finalize"): the script functions it defined may
// outlive it on the global object. Every call into a library runs in the
// script host's global realm on the main thread.
class DllPluginManagerLinux : public DllPluginManager {
public:
    // The folder under the game folder that holds the libraries.
    static constexpr const char* PLUGIN_FOLDER = "plugins/linux/";
    static constexpr size_t MAX_PLUGINS = 64;
    static constexpr size_t MAX_FOLDER_ENTRIES = 4096;

    static engine::RefPtr<DllPluginManagerLinux> create();
    // The factory installed as DllPluginManager::createPlatformManager.
    static DllPluginManager* createManager();

    // Unloads what is still loaded.
    ~DllPluginManagerLinux() override;

    // Loads every library of the game folder; true when every one loaded
    // (also when there is none). Libraries still loaded from an earlier
    // load are finalised and freed first, so that no library is initialised
    // twice without a finalize between. Nothing loads while the script host
    // is not running.
    bool load() override;
    // With a script host: "finalize" each library in load order. The list is
    // emptied; the libraries stay mapped until the process ends (without a
    // host they are not finalised either).
    void unload() override;
    void update(float dt) override;

    // Loads one library by absolute path and initialises it; false (logged)
    // when it is left out.
    bool loadPlugin(const std::string& path, JSContext* cx, JS::HandleObject global);
    // The libraries of a folder as full paths in name order; files whose
    // real location lies outside `root` are refused (logged).
    static std::vector<std::string> findPluginFiles(const std::string& folder, const std::string& root);
    // The folder the libraries come from: the absolute game folder followed
    // by PLUGIN_FOLDER ("" when no project is loaded).
    static std::string pluginFolder();

    size_t getLoadedCount() const { return _plugins.size(); }

private:
    struct Plugin {
        std::string name;
        platform::DynamicLibrary library;
        ZervPluginInitializeFunc initialize = nullptr;
        ZervPluginUpdateFunc update = nullptr;
        ZervPluginFinalizeFunc finalize = nullptr;
    };

    DllPluginManagerLinux() = default;
    static void reportLeftOut(const std::string& path, const std::string& reason);
    static void reportFolder(const std::string& folder, const std::string& reason);

    std::vector<Plugin> _plugins;
};
