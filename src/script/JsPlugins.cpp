#include "script/JsPlugins.h"

#include <js/CallAndConstruct.h>
#include <jsapi.h>

#include "engine/script/ScriptingCore.h"

namespace {

bool s_pluginsLoaded = false;

// Calls Zerv.plugins[name](args...) with Zerv.plugins as `this`; false when
// the host is not running, something along the way is not an object, or the
// call fails (the host reports the error).
template <class... Args>
bool callPlugins(const char* name, const Args&... args) {
    if (!engine::ScriptingCore::hasInstance()) return false;
    engine::ScriptingCore* core = engine::ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    if (!cx) return false;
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
    if (!getObject(core->getGlobalHandle(), "Zerv", &zerv)) return false;
    JS::RootedObject zervObject(cx, &zerv.toObject());
    JS::RootedValue plugins(cx);
    if (!getObject(zervObject, "plugins", &plugins)) return false;
    JS::RootedObject pluginsObject(cx, &plugins.toObject());
    JS::RootedValue function(cx);
    if (!getObject(pluginsObject, name, &function)) return false;
    JS::RootedValue result(cx);
    return core->call(plugins, function, &result, args...);
}

}  // namespace

bool isJsPluginsLoaded() {
    return s_pluginsLoaded;
}

void setJsPluginsLoaded(bool loaded) {
    s_pluginsLoaded = loaded;
}

void updateJsPlugins(float seconds) {
    if (!s_pluginsLoaded) return;
    callPlugins("updatePlugins", static_cast<double>(seconds));
}

void unloadJsPlugins() {
    if (!s_pluginsLoaded || !engine::ScriptingCore::hasInstance()) return;
    callPlugins("unloadPlugins");
    s_pluginsLoaded = false;
}
