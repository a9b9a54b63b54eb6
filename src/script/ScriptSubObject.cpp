/*
 * Puts native-made objects and values on script objects in three ways: a read-only sub-object on
 * its parent, a record object behind a getter on its receiver, and single fixed or plain values.
 * The typed overloads build a JS value and pass it to the one taking a handle. New objects and
 * values sit in Rooted variables because later engine calls may collect garbage and move them.
 * Sub-object failures are reported through the scripting core, while the record and value helpers
 * clear the exception and return null or false.
 */
#include "script/ScriptSubObject.h"

#include <jsfriendapi.h>
#include <js/PropertyAndElement.h>
#include <js/PropertyDescriptor.h>

#include "engine/script/ScriptConversions.h"

#include "engine/script/ScriptingCore.h"
#include "script/ScriptProperty.h"

namespace {

constexpr unsigned SUB_OBJECT_ATTRIBUTES = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;

// A pending exception left on the context would disturb the next engine call, so it is dropped
// when no scripting core belongs to the context.
void reportFailure(JSContext* cx) {
    if (engine::ScriptingCore* core = engine::ScriptingCore::fromContext(cx)) {
        core->reportPendingException();
    } else {
        JS_ClearPendingException(cx);
    }
}

}  // namespace

JSObject* defineScriptSubObject(JSContext* cx, JS::HandleObject parent, const JSClass* clasp,
                                const JSFunctionSpec* functions) {
    if (!cx || !parent || !clasp || !clasp->name) return nullptr;
    JS::RootedObject object(cx, JS_DefineObject(cx, parent, clasp->name, clasp, SUB_OBJECT_ATTRIBUTES));
    if (!object) {
        reportFailure(cx);
        return nullptr;
    }
    // Assigning the read-only property again changes nothing; a start-up
    // script's setter on the parent could still throw.
    JS::RootedValue value(cx, JS::ObjectValue(*object));
    // A failure here is only reported; the sub-object is already defined, so its functions are
    // still added.
    if (!JS_SetProperty(cx, parent, clasp->name, value)) reportFailure(cx);
    if (functions && !JS_DefineFunctions(cx, object, functions)) {
        reportFailure(cx);
        return nullptr;
    }
    return object;
}

namespace {

constexpr unsigned FIXED_ATTRIBUTES = JSPROP_ENUMERATE | JSPROP_PERMANENT;

// The getter of a result property; its reserved slot holds the newest
// object.
bool resultPropertyGetter(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The callee is the getter itself, so each getter function carries its own current object in
    // slot 0.
    args.rval().set(js::GetFunctionNativeReserved(&args.callee(), 0));
    return true;
}

// The getter of receiver's own result property `name`, when it is one.
JSObject* findResultGetter(JSContext* cx, JS::HandleObject receiver, const char* name) {
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
    if (!JS_GetOwnPropertyDescriptor(cx, receiver, name, &descriptor)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    if (descriptor.isNothing() || !descriptor->hasGetter()) return nullptr;
    JSObject* getter = descriptor->getter();
    if (!getter || !js::FunctionHasNativeReserved(getter)) return nullptr;
    // Comparing the native keeps a foreign getter of the same name from having its slot
    // overwritten.
    return JS_IsNativeFunction(getter, resultPropertyGetter) ? getter : nullptr;
}

}  // namespace

// The object gets its functions before the receiver is touched, so a failure there leaves the
// previous result in place. A first call defines the getter with object A in its slot; a second
// finds that getter and swaps in B.
JSObject* defineScriptResultObject(JSContext* cx, JS::HandleObject receiver, const JSClass* clasp,
                                   const JSFunctionSpec* functions) {
    if (!cx || !receiver || !clasp || !clasp->name) return nullptr;
    JS::RootedObject object(cx, JS_NewObject(cx, clasp));
    if (!object || (functions && !JS_DefineFunctions(cx, object, functions))) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    JS::RootedObject getter(cx, findResultGetter(cx, receiver, clasp->name));
    if (!getter) {
        JSFunction* function = js::NewFunctionWithReserved(cx, resultPropertyGetter, 0, 0, clasp->name);
        if (!function) {
            JS_ClearPendingException(cx);
            return nullptr;
        }
        getter = JS_GetFunctionObject(function);
        if (!JS_DefineProperty(cx, receiver, clasp->name, getter, nullptr, JSPROP_ENUMERATE | JSPROP_PERMANENT)) {
            JS_ClearPendingException(cx);
            return nullptr;
        }
    }
    js::SetFunctionNativeReserved(getter, 0, JS::ObjectValue(*object));
    return object;
}

bool defineScriptFixedProperty(JSContext* cx, JS::HandleObject object, const char* name, JS::HandleValue value) {
    if (JS_DefineProperty(cx, object, name, value, FIXED_ATTRIBUTES)) return true;
    JS_ClearPendingException(cx);
    return false;
}

bool defineScriptFixedProperty(JSContext* cx, JS::HandleObject object, const char* name, int value) {
    JS::RootedValue v(cx, JS::Int32Value(value));
    return defineScriptFixedProperty(cx, object, name, v);
}

// A string literal would convert to bool sooner than to std::string, so text must be passed as a
// std::string.
bool defineScriptFixedProperty(JSContext* cx, JS::HandleObject object, const char* name, bool value) {
    JS::RootedValue v(cx, JS::BooleanValue(value));
    return defineScriptFixedProperty(cx, object, name, v);
}

bool defineScriptFixedProperty(JSContext* cx, JS::HandleObject object, const char* name,
                               const std::string& value) {
    JS::RootedValue v(cx);
    if (!engine::toScript(cx, value, &v)) {
        JS_ClearPendingException(cx);
        return false;
    }
    return defineScriptFixedProperty(cx, object, name, v);
}

bool setScriptPlainProperty(JSContext* cx, JS::HandleObject object, const char* name, int value) {
    JS::RootedValue v(cx, JS::Int32Value(value));
    if (JS_SetProperty(cx, object, name, v)) return true;
    JS_ClearPendingException(cx);
    return false;
}

// The pair {"a", "b"} defines nested.a from owner.b. Copying stops at the first failure, and pairs
// already copied stay; an empty list gives true.
bool copyScriptOwnerIds(JSContext* cx, JS::HandleObject owner, JS::HandleObject nested,
                        std::initializer_list<std::pair<const char*, const char*>> copies) {
    for (const auto& [to, from] : copies) {
        JS::RootedValue value(cx);
        zerv::getJsProperty(cx, owner, from, &value);
        if (!value.isNumber() || !defineScriptFixedProperty(cx, nested, to, value)) return false;
    }
    return true;
}
