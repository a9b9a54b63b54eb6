/*
 * Keeps the one process-wide plugin manager in a function-local static, which getInstance fills
 * through a replaceable factory and purge empties again.
 */
#include "script/DllPluginManager.h"

#include "engine/base/RefPtr.h"
#include "script/DllPluginManagerLinux.h"

namespace {

engine::RefPtr<DllPluginManager>& instanceSlot() {
    static engine::RefPtr<DllPluginManager> instance;
    return instance;
}

}  // namespace

DllPluginManager::Factory DllPluginManager::createPlatformManager = DllPluginManagerLinux::createManager;

DllPluginManager* DllPluginManager::getInstance() {
    engine::RefPtr<DllPluginManager>& instance = instanceSlot();
    // The slot stays empty while the factory is null, and a later call tries again.
    if (!instance && createPlatformManager) instance = createPlatformManager();
    return instance.get();
}

bool DllPluginManager::hasInstance() {
    return instanceSlot() != nullptr;
}

void DllPluginManager::purge() {
    instanceSlot() = nullptr;
}
