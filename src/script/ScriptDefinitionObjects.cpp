#include "script/ScriptDefinitionObjects.h"

#include "script/ScriptSubObject.h"

namespace {

const JSFunctionSpec kNoFunctions[] = {JS_FS_END};

}  // namespace

bool registerSettings(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"settings", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerScenes(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"scenes", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerTilesets(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"tilesets", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerObjects(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"objects", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerTexts(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"texts", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerSes(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"ses", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerVoices(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"voices", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerPortals(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"portals", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerSceneInstances(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"sceneInstances", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}
