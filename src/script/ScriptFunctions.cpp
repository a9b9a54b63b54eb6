#include "script/ScriptFunctions.h"

#include <js/CallAndConstruct.h>
#include <jsapi.h>

#include <limits>

#include "engine/script/ScriptingCore.h"

std::optional<double> callScriptFunctionNumber(const char* name, std::span<const int> args) {
    if (!engine::ScriptingCore::hasInstance()) return std::nullopt;
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx) return std::nullopt;
    JSAutoRealm realm(cx, core->getGlobalObject());

    // Reads owner[key]; a throwing read is reported like any script error.
    auto getObject = [&](JS::HandleObject owner, const char* key, JS::MutableHandleValue out) {
        if (!JS_GetProperty(cx, owner, key, out)) {
            core->reportPendingException();
            return false;
        }
        return out.isObject();
    };
    JS::RootedValue zerv(cx);
    if (!getObject(core->getGlobalHandle(), "Zerv", &zerv)) return std::nullopt;
    JS::RootedObject zervObject(cx, &zerv.toObject());
    JS::RootedValue functions(cx);
    if (!getObject(zervObject, "scriptFunctions", &functions)) return std::nullopt;
    JS::RootedObject functionsObject(cx, &functions.toObject());
    JS::RootedValue function(cx);
    if (!getObject(functionsObject, name, &function)) return std::nullopt;

    JS::RootedValueVector argv(cx);
    for (const int arg : args) {
        if (!argv.append(JS::Int32Value(arg))) {
            JS_ClearPendingException(cx);
            return std::nullopt;
        }
    }
    JS::RootedValue result(cx);
    if (!core->callFunction(functions, function, argv, &result)) return std::nullopt;
    if (result.isNumber()) return result.toNumber();
    return std::numeric_limits<double>::quiet_NaN();
}
