#pragma once

#include "engine/base/Ref.h"

// The native plugin libraries of the game: loaded with the plugins, updated
// every frame before the script plugins, unloaded with them. The one
// process-wide manager is made on first need by the platform's factory and
// released by purge.
class DllPluginManager : public engine::Ref {
public:
    using Factory = DllPluginManager* (*)();

    // Makes the platform's manager (with an empty list): the Linux manager
    // unless replaced. Null: native plugins are not loaded.
    static Factory createPlatformManager;

    // The manager, made on first call; null without a platform manager.
    static DllPluginManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~DllPluginManager() override = default;

    // Loads every plugin library of the game; true when all loaded.
    virtual bool load() = 0;
    // Finalises and frees every loaded library.
    virtual void unload() = 0;
    // Calls every library's per-frame update.
    virtual void update(float dt) = 0;

protected:
    DllPluginManager() = default;
};
