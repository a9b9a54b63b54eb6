#include "engine/script/LocalStorageBinding.h"

#include <string>

#include <js/CallArgs.h>
#include <js/PropertySpec.h>

#include "engine/script/CocosBinding.h"
#include "engine/script/LocalStorage.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptNatives.h"
#include "engine/script/ScriptingCore.h"

namespace engine {

namespace {

LocalStorage* storageOf(JSContext* cx) {
    ScriptingCore* core = ScriptingCore::fromContext(cx);
    return core ? core->getLocalStorage() : nullptr;
}

bool getItem(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 1) return reportArgumentCount(cx, "sys.localStorage.getItem", args.length(), 1);
    std::string key, value;
    if (!scriptValueToString(cx, args[0], key)) return false;
    LocalStorage* storage = storageOf(cx);
    if (!storage || !storage->getItem(key, value)) {
        args.rval().setNull();
        return true;
    }
    return toScript(cx, value, args.rval());
}

bool setItem(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 2) return reportArgumentCount(cx, "sys.localStorage.setItem", args.length(), 2);
    std::string key, value;
    if (!scriptValueToString(cx, args[0], key) || !scriptValueToString(cx, args[1], value)) return false;
    if (LocalStorage* storage = storageOf(cx)) storage->setItem(key, value);
    args.rval().setUndefined();
    return true;
}

bool removeItem(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (args.length() != 1) return reportArgumentCount(cx, "sys.localStorage.removeItem", args.length(), 1);
    std::string key;
    if (!scriptValueToString(cx, args[0], key)) return false;
    if (LocalStorage* storage = storageOf(cx)) storage->removeItem(key);
    args.rval().setUndefined();
    return true;
}

bool clear(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (LocalStorage* storage = storageOf(cx)) storage->clear();
    args.rval().setUndefined();
    return true;
}

const JSFunctionSpec kStorageFunctions[] = {
    JS_FN("getItem", getItem, 1, JSPROP_ENUMERATE),
    JS_FN("setItem", setItem, 2, JSPROP_ENUMERATE),
    JS_FN("removeItem", removeItem, 1, JSPROP_ENUMERATE),
    JS_FN("clear", clear, 0, JSPROP_ENUMERATE),
    JS_FS_END,
};

}  // namespace

bool LocalStorageBinding::registerModule(JSContext* cx, JS::HandleObject global) {
    JS::RootedObject sys(cx, CocosBinding::getOrCreateNamespace(cx, global, "sys"));
    if (!sys) return false;
    JS::RootedObject storage(cx, JS_NewPlainObject(cx));
    return storage && JS_DefineFunctions(cx, storage, kStorageFunctions) &&
           JS_DefineProperty(cx, sys, "localStorage", storage,
                             JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT);
}

}  // namespace engine
