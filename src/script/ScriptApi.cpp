/*
 * Builds the `Zerv` object that scripts call into and carries script output back to the debug
 * window. registerScriptApi is the entry point: it installs the error sink, finds or makes `Zerv`,
 * sets `version` and `log`, then walks two tables of functions that each hang a sub-object on it.
 * scriptLog and reportScriptError both end in appendToConsole, so log lines and script errors
 * share one window.
 */
#include "script/ScriptApi.h"

#include <js/Object.h>
#include <js/PropertyAndElement.h>

#include "app/GameManager.h"
#include "debug/DebugManager.h"
#include "engine/base/Log.h"
#include "engine/script/ScriptConversions.h"
#include "engine/script/ScriptNatives.h"
#include "engine/script/ScriptingCore.h"
#include "script/ScriptCommonObjects.h"
#include "script/ScriptDefinitionObjects.h"
#include "script/ScriptInstanceObjects.h"
#include "script/ScriptResourceObjects.h"

namespace {

using Registration = bool (*)(JSContext*, JS::HandleObject);

// Their failure stops the registration.
constexpr Registration REQUIRED_REGISTRATIONS[] = {registerActionCommands, registerControllers,
                                                   registerSwitches, registerVariables};
// Their results are not looked at.
constexpr Registration FURTHER_REGISTRATIONS[] = {
    registerSettings, registerScenes,          registerTilesets,
    registerObjects,  registerImages,          registerFonts,
    registerTexts,    registerMovies,          registerBgms,
    registerSes,      registerVoices,          registerAnimations,
    registerPortals,  registerObjectInstances, registerSceneInstances};

// The most text of one Zerv.log line that is put together (the console
// keeps less).
constexpr size_t MAX_LOG_TEXT = 4096;

// JS_DefineFunctions walks this table until JS_FS_END, so new entries go before it. The declared
// argument count of 0 does not limit `log`, which reads however many it is given.
const JSFunctionSpec kZervFunctions[] = {ENGINE_FN("log", scriptLog, 0, 0), JS_FS_END};

// Without a log window the text is dropped, so callers need not check for one.
void appendToConsole(std::string_view text) {
    if (zerv::DebugExecuteLogWindow* console = zerv::DebugManager::getInstance()->getDebugExecuteLogWindow())
        console->addLog(text);
}

// Settles the exception a failed engine call left behind, so that the next step does not start
// with it still pending. A context without a ScriptingCore has nobody to report to, and the
// exception is just cleared.
void reportPending(JSContext* cx) {
    if (engine::ScriptingCore* core = engine::ScriptingCore::fromContext(cx)) {
        core->reportPendingException();
    } else {
        JS_ClearPendingException(cx);
    }
}

// The `Zerv` of the global object, made (and stored) when it is not an
// object yet.
JSObject* findOrMakeZerv(JSContext* cx, JS::HandleObject global) {
    JS::RootedValue value(cx);
    // A failed lookup counts as a missing `Zerv`: the value goes back to undefined and a new
    // object is made below.
    if (!JS_GetProperty(cx, global, "Zerv", &value)) {
        reportPending(cx);
        value.setUndefined();
    }
    // A value that is no object, such as a number a script stored under this name, is replaced.
    if (value.isObject()) return &value.toObject();
    JS::RootedObject zerv(cx, JS_NewPlainObject(cx));
    if (!zerv) return nullptr;
    value.setObject(*zerv);
    // The exception stays pending here; registerScriptApi reports it when it sees the null.
    if (!JS_SetProperty(cx, global, "Zerv", value)) return nullptr;
    return zerv;
}

}  // namespace

bool registerScriptApi(JSContext* cx) {
    if (!cx) return false;
    // Set before the other steps so that errors they report already reach the console.
    engine::ScriptingCore::setErrorSink(reportScriptError);
    JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
    if (!global) {
        engine::Log::error("registerScriptApi: no global object to build Zerv on");
        return false;
    }
    JS::RootedObject zerv(cx, findOrMakeZerv(cx, global));
    if (!zerv) {
        reportPending(cx);
        engine::Log::error("registerScriptApi: Zerv cannot be made");
        return false;
    }

    GameManager* manager = GameManager::getInstance();
    const std::string version = manager->getAppName() + " " + manager->getAppVersion();
    // `version` and `log` are optional: a failure is reported and the registration goes on.
    if (!engine::setProperty(cx, zerv, "version", version)) reportPending(cx);
    if (!JS_DefineFunctions(cx, zerv, kZervFunctions)) reportPending(cx);

    // A failure here leaves the sub-objects made so far on `Zerv`; nothing is taken back.
    for (const Registration registration : REQUIRED_REGISTRATIONS) {
        if (!registration(cx, zerv)) return false;
    }
    for (const Registration registration : FURTHER_REGISTRATIONS) registration(cx, zerv);
    return true;
}

// Puts ", " before each argument and cuts the first two characters at the end: log("a", 5) builds
// ", a, 5" and writes "a, 5".
bool scriptLog(JSContext* cx, unsigned argc, JS::Value* vp) {
    const JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    bool ok = true;
    std::string text;
    for (unsigned i = 0; i < args.length(); ++i) {
        const JS::HandleValue value = args[i];
        // The console keeps the start of a line only: past it nothing more is
        // converted, however many arguments follow.
        if (text.size() > MAX_LOG_TEXT) {
            // Arguments past the limit are still checked for their kind, so a symbol there ends
            // the script just as an early one does.
            if (value.isSymbol() || value.isBigInt()) ok = false;
            continue;
        }
        text += ", ";
        if (value.isString()) {
            std::string utf8;
            if (engine::fromScript(cx, value, utf8)) {
                text += utf8;
            } else {
                // A string that cannot be converted adds no text but keeps its separator, and the
                // line goes on.
                JS_ClearPendingException(cx);
            }
        } else if (value.isInt32()) {
            text += std::to_string(value.toInt32());
        } else if (value.isDouble()) {
            text += engine::Log::format("%lf", value.toDouble());
        } else if (value.isNull()) {
            text += "null";
        } else if (value.isBoolean()) {
            text += value.toBoolean() ? "true" : "false";
        } else if (value.isUndefined()) {
            text += "undefined";
        } else if (value.isObject()) {
            text += "Object";
        } else {
            text += "Unknown value";
            ok = false;
        }
    }
    // The size check matters for a call without arguments, where substr(2) on empty text would
    // throw.
    appendToConsole(text.size() >= 2 ? std::string_view(text).substr(2) : std::string_view());
    // A failure without an exception ends the calling script.
    args.rval().setUndefined();
    return ok;
}

void reportScriptError(const std::string& line) {
    appendToConsole(line);
}
