/*
 * Reads the arguments and receiver of one native call and writes its result. The readers test the
 * kind of a value before converting it and write their output only on success. The receiver is
 * computed once, kept rooted, and shared by the id reader and the result object maker. Script
 * engine steps that fail here have their exception cleared, so the caller sees only false or null.
 */
#include "script/ScriptNativeCall.h"

#include <js/Array.h>
#include <js/PropertyAndElement.h>

#include "engine/script/ScriptConversions.h"
#include "script/ScriptProperty.h"
#include "script/ScriptSubObject.h"

namespace zerv {

// _args is a view of the engine's vp array, so results written through rval() reach the script
// directly and the object must not outlive the native. A null _receiver means not computed yet.
ScriptNativeCall::ScriptNativeCall(JSContext* cx, unsigned argc, JS::Value* vp)
    : _cx(cx), _args(JS::CallArgsFromVp(argc, vp)), _receiver(cx) {}

bool ScriptNativeCall::readId(unsigned index, int* out) const {
    if (!has(index) || !_args[index].isNumber()) return false;
    *out = jsValueToInt(_args[index]);
    return true;
}

bool ScriptNativeCall::readInt32(unsigned index, int* out) const {
    // The test is on the stored form: a 3 held as a double is refused although it is whole.
    if (!has(index) || !_args[index].isInt32()) return false;
    *out = _args[index].toInt32();
    return true;
}

bool ScriptNativeCall::readNumber(unsigned index, double* out) const {
    if (!has(index) || !_args[index].isNumber()) return false;
    *out = _args[index].toNumber();
    return true;
}

bool ScriptNativeCall::readText(unsigned index, std::string* out) const {
    if (!has(index) || !_args[index].isString()) return false;
    // Converted into a local first, so a failed conversion cannot leave partial text in out.
    std::string text;
    if (!engine::fromScript(_cx, _args[index], text)) {
        JS_ClearPendingException(_cx);
        return false;
    }
    *out = std::move(text);
    return true;
}

JSObject* ScriptNativeCall::receiver() {
    if (!_receiver && !_args.computeThis(_cx, &_receiver)) {
        JS_ClearPendingException(_cx);
        return nullptr;
    }
    return _receiver;
}

bool ScriptNativeCall::readReceiverId(const char* name, int* out) {
    JS::RootedObject object(_cx, receiver());
    if (!object) return false;
    JS::RootedValue value(_cx);
    // The return value can be ignored: a failed read leaves undefined, which the number test
    // refuses.
    getJsProperty(_cx, object, name, &value);
    if (!value.isNumber()) return false;
    *out = jsValueToInt(value);
    return true;
}

void ScriptNativeCall::setObject(JSObject* object) {
    if (object) {
        _args.rval().setObject(*object);
    } else {
        _args.rval().setNull();
    }
}

JSObject* ScriptNativeCall::makeResultObject(const JSClass* clasp, const JSFunctionSpec* functions) {
    JS::RootedObject object(_cx, receiver());
    if (!object) return nullptr;
    return defineScriptResultObject(_cx, object, clasp, functions);
}

bool ScriptNativeCall::setIdList(const std::vector<int>& ids) {
    // Rooted because setting elements can allocate and so start a garbage collection.
    JS::RootedObject array(_cx, JS::NewArrayObject(_cx, ids.size()));
    if (!array) {
        JS_ClearPendingException(_cx);
        return false;
    }
    for (size_t i = 0; i < ids.size(); ++i) {
        if (!JS_SetElement(_cx, array, static_cast<uint32_t>(i), static_cast<int32_t>(ids[i]))) {
            JS_ClearPendingException(_cx);
            return false;
        }
    }
    // Stored last, so a failure halfway through the loop never exposes a partly filled array.
    _args.rval().setObject(*array);
    return true;
}

bool ScriptNativeCall::fail() const {
    JS_ClearPendingException(_cx);
    return false;
}

}  // namespace zerv
