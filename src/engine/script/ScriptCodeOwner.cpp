#include "engine/script/ScriptCodeOwner.h"

#include <cstdint>
#include <utility>

#include <js/Stack.h>
#include <jsfriendapi.h>

namespace engine {

namespace {

// How deep a chain of bound functions is followed to its target.
constexpr int MAX_BOUND_DEPTH = 8;
constexpr std::string_view INTRODUCED = " line ";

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
    for (int depth = 0; depth < MAX_BOUND_DEPTH && object && JS_ObjectIsFunction(object); ++depth) {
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

}  // namespace engine
