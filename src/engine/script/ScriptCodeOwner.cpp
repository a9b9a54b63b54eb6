#include "engine/script/ScriptCodeOwner.h"

#include <cstdint>
#include <utility>

#include <cstring>

#include <js/CallAndConstruct.h>
#include <js/Class.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/PropertyDescriptor.h>
#include <js/Proxy.h>
#include <js/Stack.h>
#include <jsfriendapi.h>

namespace engine {

namespace {

// How deep a chain of bound functions is followed to its target.
constexpr int MAX_UNWRAP_DEPTH = 8;
// The reserved slot of a scripted proxy that holds its handler object.
constexpr size_t PROXY_HANDLER_SLOT = 0;
constexpr std::string_view INTRODUCED = " line ";

// What the engine hands the job queue is a native function whose first
// extended slot holds the job's data: a reaction record, or for the
// resolution of a promise with a thenable, the thenable's `then`. A record
// holds the promise, its two handlers (once it is triggered, the one not to
// run holds the value), the resolving functions, the incumbent global, its
// flags and, for an await, the async function's or generator's object,
// whose first slot holds the function. Each is read only from an object of
// the class and the slot count known here.
constexpr const char* REACTION_CLASS = "PromiseReactionRecord";
constexpr uint32_t REACTION_SLOTS = 8;
constexpr size_t ON_FULFILLED_SLOT = 1;
constexpr size_t ON_REJECTED_SLOT = 2;
constexpr size_t FLAGS_SLOT = 6;
constexpr size_t GENERATOR_SLOT = 7;
constexpr int32_t FULFILLED_FLAG = 0x2;
constexpr int32_t AWAIT_FLAGS = 0x8 | 0x10;
constexpr size_t CALLEE_SLOT = 0;

bool isOfClass(JSObject* object, const char* name) {
    return std::strcmp(JS::GetClass(object)->name, name) == 0;
}

uint32_t slotsOf(JSObject* object) {
    return JSCLASS_RESERVED_SLOTS(JS::GetClass(object));
}

JSObject* objectOrNull(const JS::Value& value) {
    return value.isObject() ? &value.toObject() : nullptr;
}

// The function a reaction record will call, or null.
JSObject* reactionCallee(JSObject* record) {
    if (!isOfClass(record, REACTION_CLASS) || slotsOf(record) != REACTION_SLOTS) return nullptr;
    const JS::Value& flags = JS::GetReservedSlot(record, FLAGS_SLOT);
    if (!flags.isInt32()) return nullptr;
    const size_t handlerSlot = (flags.toInt32() & FULFILLED_FLAG) ? ON_FULFILLED_SLOT : ON_REJECTED_SLOT;
    JSObject* handler = objectOrNull(JS::GetReservedSlot(record, handlerSlot));
    if (handler && JS::IsCallable(handler)) return handler;
    if (!(flags.toInt32() & AWAIT_FLAGS)) return nullptr;
    JSObject* generator = objectOrNull(JS::GetReservedSlot(record, GENERATOR_SLOT));
    if (!generator ||
        !(isOfClass(generator, "AsyncFunctionGenerator") || isOfClass(generator, "AsyncGenerator")) ||
        slotsOf(generator) <= CALLEE_SLOT)
        return nullptr;
    return objectOrNull(JS::GetReservedSlot(generator, CALLEE_SLOT));
}

// The function a promise job will call, or null.
JSObject* jobCallee(JSObject* job) {
    if (!job || !JS_ObjectIsFunction(job) || !js::FunctionHasNativeReserved(job)) return nullptr;
    JSObject* data = objectOrNull(js::GetFunctionNativeReserved(job, 0));
    if (!data) return nullptr;
    if (JS_ObjectIsFunction(data)) return data;
    return reactionCallee(data);
}

}  // namespace

void ScriptCodeOwner::setOwnerOfFile(OwnerOfFile ofFile) {
    _ofFile = std::move(ofFile);
    _lastName.clear();
    _lastOwner = NONE;
}

int ScriptCodeOwner::ownerOfFile(std::string_view name) const {
    if (!_ofFile || name.empty()) return NONE;
    if (name == _lastName) return _lastOwner;
    int owner = _ofFile(name);
    // Run-time code: the file's own name is some prefix before " line "
    // (a file's name may hold the words itself).
    for (size_t at = name.find(INTRODUCED); owner == NONE && at != std::string_view::npos;
         at = name.find(INTRODUCED, at + 1))
        owner = _ofFile(name.substr(0, at));
    _lastName.assign(name);
    _lastOwner = owner;
    return owner;
}

int ScriptCodeOwner::ownerOfCode(const char* innermostFile, int fallback) const {
    if (!innermostFile || !*innermostFile) return fallback;
    return ownerOfFile(innermostFile);
}

int ScriptCodeOwner::ownerOfRunningCode(JSContext* cx, int fallback) const {
    JS::AutoFilename file;
    if (!cx || !JS::DescribeScriptedCaller(cx, &file)) return fallback;
    return ownerOfCode(file.get(), fallback);
}

int ScriptCodeOwner::ownerOfCallable(JSContext* cx, JSObject* callable) const {
    if (!cx || !callable) return NONE;
    JS::RootedObject object(cx, callable);
    for (int depth = 0; depth < MAX_UNWRAP_DEPTH && object; ++depth) {
        if (js::IsScriptedProxy(object)) {
            // Its apply trap runs when it is called, else its target.
            if (JSObject* trap = applyTrapOf(cx, object)) {
                const int owner = ownerOfCallable(cx, trap);
                if (owner != NONE) return owner;
            }
            object = js::GetProxyTargetObject(object);
            continue;
        }
        if (!JS_ObjectIsFunction(object)) return NONE;
        JS::RootedFunction fun(cx, JS_GetObjectFunction(object));
        if (JSObject* target = JS_GetBoundFunctionTarget(fun)) {
            object = target;
            continue;
        }
        // Null for a native. A function not run yet is compiled to be
        // asked; where that fails for want of room (the scripts filled the
        // collected heap), it is tried once more with the room lifted.
        JSScript* script = JS_GetFunctionScript(cx, fun);
        if (!script && JS_IsExceptionPending(cx)) {
            JS_ClearPendingException(cx);
            const uint32_t limit = JS_GetGCParameter(cx, JSGC_MAX_BYTES);
            JS_SetGCParameter(cx, JSGC_MAX_BYTES, UINT32_MAX);
            script = JS_GetFunctionScript(cx, fun);
            JS_SetGCParameter(cx, JSGC_MAX_BYTES, limit);
        }
        JS_ClearPendingException(cx);
        const char* file = script ? JS_GetScriptFilename(script) : nullptr;
        return file ? ownerOfFile(file) : NONE;
    }
    return NONE;
}

JSObject* ScriptCodeOwner::applyTrapOf(JSContext* cx, JSObject* proxy) {
    if (!proxy || !js::IsScriptedProxy(proxy)) return nullptr;
    const JS::Value& slot = js::GetProxyReservedSlot(proxy, PROXY_HANDLER_SLOT);
    if (!slot.isObject() || js::IsProxy(&slot.toObject())) return nullptr;
    JS::RootedObject handler(cx, &slot.toObject());
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> trap(cx);
    if (!JS_GetOwnPropertyDescriptor(cx, handler, "apply", &trap)) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    if (trap.isNothing() || !trap->isDataDescriptor() || !trap->value().isObject()) return nullptr;
    JSObject* function = &trap->value().toObject();
    return JS::IsCallable(function) ? function : nullptr;
}

int ScriptCodeOwner::ownerOfPromiseJob(JSContext* cx, JSObject* job) const {
    return ownerOfCallable(cx, jobCallee(job));
}

}  // namespace engine
