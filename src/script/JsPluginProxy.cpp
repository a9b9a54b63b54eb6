#include "script/JsPluginProxy.h"

#include <js/CallAndConstruct.h>
#include <js/Proxy.h>
#include <js/String.h>
#include <js/WeakMap.h>
#include <js/Wrapper.h>
#include <jsfriendapi.h>

#include "engine/script/ScriptingCore.h"
#include "script/JsPluginHandler.h"
#include "script/JsPlugins.h"

namespace {

enum Slot : size_t {
    // The plugin's id.
    PLUGIN_ID,
    // The methods handed out: a weak map from the plugin's function to the
    // function that runs it.
    METHODS,
    // True once the plugin is turned off.
    TURNED_OFF,
    SLOT_COUNT,
};

// The reserved slots of a method handed out.
enum MethodSlot : size_t { METHOD_PROXY, METHOD_FUNCTION };

// A stand-in keeps what a turned-off plugin's manager may read of it: the
// names of its methods, and plain values no longer than this (a name).
constexpr size_t MAX_KEPT_TEXT = 256;
// The most properties and prototypes looked at for the stand-in.
constexpr size_t MAX_STAND_IN_KEYS = 1024;
constexpr int MAX_PROTOTYPE_DEPTH = 16;

const JSClass kProxyClass = PROXY_CLASS_DEF("Object", JSCLASS_HAS_RESERVED_SLOTS(SLOT_COUNT));

bool turnedOff(const JSObject* proxy) {
    return js::GetProxyReservedSlot(proxy, TURNED_OFF).isTrue();
}

int pluginIdOf(const JSObject* proxy) {
    const JS::Value& id = js::GetProxyReservedSlot(proxy, PLUGIN_ID);
    return id.isInt32() ? id.toInt32() : -1;
}

bool doNothing(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// Runs the plugin's function as the plugin's code, `this` being the
// plugin's object where it is the proxy.
bool runMethod(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject proxy(cx, &js::GetFunctionNativeReserved(&args.callee(), METHOD_PROXY).toObject());
    JS::RootedValue function(cx, js::GetFunctionNativeReserved(&args.callee(), METHOD_FUNCTION));
    if (turnedOff(proxy) || !function.isObject()) {
        args.rval().setUndefined();
        return true;
    }
    engine::ScriptingCore::OwnerScope owner(engine::ScriptingCore::fromContext(cx), pluginIdOf(proxy));
    bool ok = false;
    if (args.isConstructing()) {
        JS::RootedObject made(cx);
        ok = JS::Construct(cx, function, JS::HandleValueArray(args), &made);
        if (ok) args.rval().setObject(*made);
    } else {
        JS::RootedValue self(cx, args.thisv());
        if (self.isObject() && &self.toObject() == proxy) self.setObject(*js::GetProxyTargetObject(proxy));
        ok = JS::Call(cx, self, function, JS::HandleValueArray(args), args.rval());
    }
    const bool ran = owner.finish();
    // What it put in the place of a hook of the manager's is its own.
    noteJsPluginHooks(pluginIdOf(proxy));
    if (ran) return ok;
    // The call is stopped: whatever the method threw goes with it.
    JS_ClearPendingException(cx);
    return false;
}

// A plain value worth keeping on the stand-in.
bool isKept(const JS::Value& value) {
    if (value.isNumber() || value.isBoolean() || value.isNullOrUndefined()) return true;
    return value.isString() && JS_GetStringLength(value.toString()) <= MAX_KEPT_TEXT;
}

// Copies onto the stand-in what it keeps of `object`'s own properties
// (a property the stand-in has already, from an object nearer the plugin,
// stays as it is). Only data properties are read: no getter runs.
bool keepOwnProperties(JSContext* cx, JS::HandleObject object, JS::HandleObject standIn,
                       JS::HandleObject nothing, size_t& budget) {
    JS::RootedIdVector keys(cx);
    if (!js::GetPropertyKeys(cx, object, JSITER_OWNONLY | JSITER_HIDDEN | JSITER_SYMBOLS, &keys))
        return false;
    JS::RootedId key(cx);
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
    for (size_t i = 0; i < keys.length() && budget > 0; ++i, --budget) {
        key = keys[i];
        bool has = false;
        if (!JS_HasOwnPropertyById(cx, standIn, key, &has)) return false;
        if (has) continue;
        if (!JS_GetOwnPropertyDescriptorById(cx, object, key, &descriptor)) return false;
        if (descriptor.isNothing() || !descriptor->isDataDescriptor()) continue;
        const JS::Value value = descriptor->value();
        if (value.isObject() && JS::IsCallable(&value.toObject())) {
            if (!JS_DefinePropertyById(cx, standIn, key, nothing, JSPROP_ENUMERATE)) return false;
        } else if (isKept(value)) {
            JS::RootedValue kept(cx, value);
            if (!JS_DefinePropertyById(cx, standIn, key, kept, JSPROP_ENUMERATE)) return false;
        }
    }
    return true;
}

// The stand-in for a turned-off plugin object (an empty object where its
// properties cannot be read without running its code: a proxy of its own).
JSObject* standInFor(JSContext* cx, JS::HandleObject plugin) {
    JS::RootedObject standIn(cx, JS_NewPlainObject(cx));
    if (!standIn) return nullptr;
    JSFunction* nothingFunction = JS_NewFunction(cx, doNothing, 0, 0, "turnedOff");
    if (!nothingFunction) return standIn;
    JS::RootedObject nothing(cx, JS_GetFunctionObject(nothingFunction));
    JS::RootedObject objectPrototype(cx, JS::GetRealmObjectPrototype(cx));
    JS::RootedObject object(cx, plugin);
    size_t budget = MAX_STAND_IN_KEYS;
    for (int depth = 0; object && depth < MAX_PROTOTYPE_DEPTH && object != objectPrototype; ++depth) {
        if (js::IsProxy(object) || !keepOwnProperties(cx, object, standIn, nothing, budget)) break;
        if (!JS_GetPrototype(cx, object, &object)) break;
    }
    JS_ClearPendingException(cx);
    return standIn;
}

// Lets go of what the plugin's own object keeps (its objects and arrays:
// no code of the plugin runs again to read them), where the object is
// still reached from elsewhere (a bound function of its methods, a
// closure's `self`, a library it registered with). Its functions and
// plain values stay. Only data properties are looked at; none that cannot
// be changed is.
void letGoOfOwnObjects(JSContext* cx, JS::HandleObject plugin) {
    if (js::IsProxy(plugin)) return;
    JS::RootedIdVector keys(cx);
    if (!js::GetPropertyKeys(cx, plugin, JSITER_OWNONLY | JSITER_HIDDEN | JSITER_SYMBOLS, &keys)) return;
    JS::RootedId key(cx);
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
    for (size_t i = 0; i < keys.length() && i < MAX_STAND_IN_KEYS; ++i) {
        key = keys[i];
        if (!JS_GetOwnPropertyDescriptorById(cx, plugin, key, &descriptor)) return;
        if (descriptor.isNothing() || !descriptor->isDataDescriptor() || !descriptor->configurable())
            continue;
        const JS::Value value = descriptor->value();
        if (!value.isObject() || JS::IsCallable(&value.toObject())) continue;
        unsigned attributes = descriptor->enumerable() ? JSPROP_ENUMERATE : 0;
        if (!descriptor->writable()) attributes |= JSPROP_READONLY;
        if (!JS_DefinePropertyById(cx, plugin, key, JS::UndefinedHandleValue, attributes)) return;
    }
}

// Whether an operation on the proxy's target may run the plugin's code: the
// target, or an object on its prototype chain, is a proxy (whose traps may
// be anything), or the property of this id is an accessor. Only own
// properties are looked at (no trap, no getter runs); an id of void asks
// for the target alone.
bool mayRunCode(JSContext* cx, JS::HandleObject proxy, JS::HandleId id) {
    JS::RootedObject object(cx, js::GetProxyTargetObject(proxy));
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
    for (int depth = 0; object && depth < MAX_PROTOTYPE_DEPTH; ++depth) {
        if (js::IsProxy(object)) return true;
        if (id.isVoid()) return false;
        if (!JS_GetOwnPropertyDescriptorById(cx, object, id, &descriptor)) {
            JS_ClearPendingException(cx);
            return true;
        }
        if (descriptor.isSome()) return descriptor->isAccessorDescriptor();
        if (!JS_GetPrototype(cx, object, &object)) {
            JS_ClearPendingException(cx);
            return true;
        }
    }
    return object != nullptr;
}

}  // namespace

bool JsPluginProxy::methodOf(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                             JS::MutableHandleValue vp) {
    JS::RootedObject function(cx, &vp.toObject());
    JS::RootedObject methods(cx, &js::GetProxyReservedSlot(proxy, METHODS).toObject());
    JS::RootedValue made(cx);
    if (!JS::GetWeakMapEntry(cx, methods, function, &made)) return false;
    if (made.isObject()) {
        vp.set(made);
        return true;
    }
    JSFunction* method = js::NewFunctionByIdWithReserved(cx, runMethod, 0, JSFUN_CONSTRUCTOR, id);
    if (!method) return false;
    JS::RootedObject methodObject(cx, JS_GetFunctionObject(method));
    js::SetFunctionNativeReserved(methodObject, METHOD_PROXY, JS::ObjectValue(*proxy));
    js::SetFunctionNativeReserved(methodObject, METHOD_FUNCTION, JS::ObjectValue(*function));
    made.setObject(*methodObject);
    if (!JS::SetWeakMapEntry(cx, methods, function, made)) return false;
    vp.set(made);
    return true;
}

JSObject* JsPluginProxy::create(JSContext* cx, JS::HandleObject plugin, int pluginId) {
    JS::RootedObject methods(cx, JS::NewWeakMapObject(cx));
    if (!methods) return nullptr;
    JS::RootedValue target(cx, JS::ObjectValue(*plugin));
    js::ProxyOptions options;
    options.setClass(&kProxyClass);
    JS::RootedObject proxy(cx,
                           js::NewProxyObject(cx, &JsPluginHandler::instance(), target, nullptr, options));
    if (!proxy) return nullptr;
    js::SetProxyReservedSlot(proxy, PLUGIN_ID, JS::Int32Value(pluginId));
    js::SetProxyReservedSlot(proxy, METHODS, JS::ObjectValue(*methods));
    js::SetProxyReservedSlot(proxy, TURNED_OFF, JS::FalseValue());
    return proxy;
}

bool JsPluginProxy::runAsPlugin(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                                bool (*operation)(void* data), void* data) {
    if (turnedOff(proxy) || !mayRunCode(cx, proxy, id)) return operation(data);
    engine::ScriptingCore::OwnerScope owner(engine::ScriptingCore::fromContext(cx), pluginIdOf(proxy));
    const bool ok = operation(data);
    const bool ran = owner.finish();
    noteJsPluginHooks(pluginIdOf(proxy));
    if (ran) return ok;
    // The call is stopped: whatever the operation threw goes with it.
    JS_ClearPendingException(cx);
    return false;
}

bool JsPluginProxy::isProxy(JSObject* object) {
    return object && js::IsProxy(object) && js::GetProxyHandler(object) == &JsPluginHandler::instance();
}

void JsPluginProxy::turnOff(JSContext* cx, JS::HandleObject proxy) {
    if (!isProxy(proxy) || turnedOff(proxy)) return;
    js::SetProxyReservedSlot(proxy, TURNED_OFF, JS::TrueValue());
    // Whatever is pending (a stop on its way out) is kept aside.
    JS::AutoSaveExceptionState saved(cx);
    JS::RootedObject plugin(cx, js::GetProxyTargetObject(proxy));
    JS::RootedObject standIn(cx, standInFor(cx, plugin));
    JS_ClearPendingException(cx);
    if (standIn) js::SetProxyPrivate(proxy, JS::ObjectValue(*standIn));
    letGoOfOwnObjects(cx, plugin);
    JS_ClearPendingException(cx);
}

JSObject* JsPluginProxy::pluginOf(JSObject* proxy) {
    return isProxy(proxy) ? js::GetProxyTargetObject(proxy) : nullptr;
}

bool JsPluginProxy::isTurnedOff(JSObject* proxy) {
    return isProxy(proxy) && turnedOff(proxy);
}
