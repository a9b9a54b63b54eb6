#include "script/ScriptInstanceObjects.h"

#include "script/ScriptSubObject.h"

namespace {

const JSFunctionSpec kNoFunctions[] = {JS_FS_END};

}  // namespace

bool registerObjectInstances(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"objectInstances", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}
