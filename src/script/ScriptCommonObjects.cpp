#include "script/ScriptCommonObjects.h"

#include "script/ScriptSubObject.h"

namespace {

const JSFunctionSpec kNoFunctions[] = {JS_FS_END};

}  // namespace

bool registerActionCommands(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"actionCommands", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerControllers(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"controllers", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerSwitches(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"switches", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerVariables(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"variables", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}
