/*
 * Passes the registerModule functions of three binding classes to the ScriptingCore instance as
 * callbacks, without calling them here; the fixed return value signals no failure.
 */
#include "engine/script/ScriptModules.h"

#include "engine/script/CocosBinding.h"
#include "engine/script/JsbBinding.h"
#include "engine/script/LocalStorageBinding.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

int js_module_register() {
    ScriptingCore* core = ScriptingCore::getInstance();
    core->addRegisterCallback(CocosBinding::registerModule);
    core->addRegisterCallback(JsbBinding::registerModule);
    core->addRegisterCallback(LocalStorageBinding::registerModule);
    return 1;
}

}  // namespace engine
