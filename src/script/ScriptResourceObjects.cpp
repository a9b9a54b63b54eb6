#include "script/ScriptResourceObjects.h"

#include "script/ScriptSubObject.h"

namespace {

const JSFunctionSpec kNoFunctions[] = {JS_FS_END};

}  // namespace

bool registerAnimations(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"animations", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerBgms(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"bgms", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerFonts(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"fonts", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerImages(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"images", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}

bool registerMovies(JSContext* cx, JS::HandleObject zerv) {
    static const JSClass kClass = {"movies", 0, nullptr, nullptr, nullptr, nullptr};
    defineScriptSubObject(cx, zerv, &kClass, kNoFunctions);
    return true;
}
