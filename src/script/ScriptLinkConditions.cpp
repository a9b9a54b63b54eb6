/*
 * Asks the game's scripts whether a link condition holds or which code a plugin command gives, and
 * turns the JavaScript answer into a C++ value. Each entry point first tests that the script host
 * is running, since the rooted result needs the host's context. The call then goes through
 * callScriptFunction, or through callJsPlugin with a closure around callZerv, and the result is
 * read only after that reports success. The two conditions keep no answer (an empty optional)
 * apart from false, while the command gives 0 for both a failure and a result that is not a
 * number.
 */
#include "script/ScriptLinkConditions.h"

#include <cmath>
#include <limits>

#include <js/CallAndConstruct.h>
#include <jsapi.h>

#include "data/SaturatedInt.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptingCore.h"
#include "script/JsPlugins.h"
#include "script/ScriptFunctions.h"

namespace {

// Calls Zerv[holder][name](args...) with Zerv[holder] as `this`; false when
// the host is not running, a step along the way is not an object (the last
// one not a function) or the call fails. The lookups run inside the call's
// time budget, since a getter can loop as well as a function.
template <class... Args>
bool callZerv(const char* holder, const char* name, JS::MutableHandleValue result, const Args&... args) {
    if (!engine::ScriptingCore::hasInstance()) return false;
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    if (!core->isStarted()) return false;
    JSContext* cx = core->getGlobalContext();
    engine::ScriptingCore::CallScope scope(core);
    JSAutoRealm realm(cx, core->getGlobalObject());
    JS::RootedValue zerv(cx);
    if (!core->getObjectMember(core->getGlobalHandle(), "Zerv", &zerv)) return false;
    // toObject() requires an object value, so each conversion here must stay behind the
    // getObjectMember test that precedes it.
    JS::RootedObject zervObject(cx, &zerv.toObject());
    JS::RootedValue owner(cx);
    if (!core->getObjectMember(zervObject, holder, &owner)) return false;
    JS::RootedObject ownerObject(cx, &owner.toObject());
    JS::RootedValue function(cx);
    if (!core->getObjectMember(ownerObject, name, &function) || !JS::IsCallable(&function.toObject())) return false;
    const bool ok = core->call(owner, function, result, args...);
    // finish() stands first so that it also runs after a failed call; with the operands swapped, a
    // false ok would skip it.
    return scope.finish() && ok;
}

}  // namespace

std::optional<bool> callObjectLinkConditionScript(int objectId, int instanceId, int linkId, int conditionId) {
    if (!engine::ScriptingCore::hasInstance() || !engine::ScriptingCore::getInstance()->isStarted())
        return std::nullopt;
    JS::RootedValue result(engine::ScriptingCore::getInstance()->getGlobalContext());
    const int args[] = {objectId, instanceId, linkId, conditionId};
    // A failed call gives no answer, while a snippet that is turned off gives a definite false, so
    // the caller can tell the two apart.
    switch (callScriptFunction("execObjectLinkConditionScript", args, &result)) {
        case ScriptCallOutcome::Failed:
            return std::nullopt;
        case ScriptCallOutcome::TurnedOff:
            return false;
        case ScriptCallOutcome::Done:
            break;
    }
    if (result.isNumber()) {
        // NaN needs its own test because it compares unequal to 0.0 and would otherwise hold. -0.5
        // truncates to -0.0, which equals 0.0 and does not hold; -1.5 truncates to -1 and holds.
        const double value = result.toNumber();
        // The integer part decides (0.5 does not hold); NaN does not hold.
        return !std::isnan(value) && std::trunc(value) != 0.0;
    }
    if (result.isBoolean()) return result.toBoolean();
    return false;
}

std::optional<bool> callPluginLinkCondition(int pluginId, int index, const std::string& valueJson, int objectId,
                                            int instanceId, int actionId, int conditionId) {
    if (!engine::ScriptingCore::hasInstance() || !engine::ScriptingCore::getInstance()->isStarted())
        return std::nullopt;
    JS::RootedValue result(engine::ScriptingCore::getInstance()->getGlobalContext());
    // The closure fills result by reference, so result means something only once callJsPlugin has
    // returned true.
    if (!callJsPlugin(pluginId, "execLinkCondition", [&] {
            return callZerv("plugins", "execLinkCondition", &result, pluginId, index, valueJson, objectId,
                            instanceId, actionId, conditionId);
        }))
        return std::nullopt;
    // Stricter than the object script condition: a plugin that returns 1 gives false here, where
    // the snippet's 1 would hold.
    return result.isBoolean() && result.toBoolean();
}

int callPluginActionCommand(int pluginId, int index, const std::string& valueJson, int objectId, int instanceId,
                            int actionId, int commandId) {
    if (!engine::ScriptingCore::hasInstance() || !engine::ScriptingCore::getInstance()->isStarted()) return 0;
    JS::RootedValue result(engine::ScriptingCore::getInstance()->getGlobalContext());
    // A command that returns undefined ends in the same 0 as a failed one.
    if (!callJsPlugin(pluginId, "execActionCommand", [&] {
            return callZerv("plugins", "execActionCommand", &result, pluginId, index, valueJson, objectId,
                            instanceId, actionId, commandId);
        }) ||
        !result.isNumber())
        return 0;
    if (result.isInt32()) return result.toInt32();
    // A plain cast of a double outside the int range is undefined behaviour in C++, so doubles
    // take this path; 2.7 gives 2.
    return zerv::data::saturatedInt(result.toNumber());
}
