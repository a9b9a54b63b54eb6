#pragma once

#include <jsapi.h>

// What the plugin manager (Zerv.plugins) is handed for a plugin object: a
// proxy that passes every operation on to the plugin's object, and hands
// out its methods as functions that run them as the plugin's code (an owner
// span of the script host, so a stop while they run, and what they keep of
// the scripts' heap, is the plugin's alone), with `this` the plugin's own
// object when they are called on the proxy.
//
// A plugin turned off stays in the manager's hands, but its object is let
// go: the proxy then passes everything on to a stand-in that keeps the
// names of the object's methods (each a function that does nothing and
// gives undefined) and its short plain values (such as a name). So however
// a manager calls its plugins, a turned-off plugin's code does not run
// through its object again, and what the plugin kept on its object and in
// its methods' closures can be collected. The object itself keeps its
// functions and plain values but lets go of the objects it held, for
// where it is still reached from elsewhere (a bound function's `this`, a
// closure's `self`). A method handed out before it was turned off does
// nothing from then on.
class JsPluginProxy {
public:
    // A proxy of the plugin of this id; null (with an exception pending) on
    // failure.
    static JSObject* create(JSContext* cx, JS::HandleObject plugin, int pluginId);
    static bool isProxy(JSObject* object);
    // Turns the plugin off (see above); does nothing for a proxy off
    // already. Runs none of the plugin's code.
    static void turnOff(JSContext* cx, JS::HandleObject proxy);
    static bool isTurnedOff(JSObject* proxy);
    // The plugin's object behind the proxy (its stand-in once it is turned
    // off), or null for no proxy of the plugins'.
    static JSObject* pluginOf(JSObject* proxy);
    // Replaces the plugin's function `vp` holds, got as `id` through the
    // proxy, with the function that runs it as the plugin's code (made once
    // for each function).
    static bool methodOf(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::MutableHandleValue vp);
    // Runs operation(data), an operation on the proxy's target, as the
    // plugin's code where it may run any (the traps of a plugin that is a
    // proxy itself; with an id, a getter or setter of that property): false
    // when the call it runs in is stopped (with no exception pending) or the
    // operation fails. A turned-off plugin's stand-in runs no code of the
    // plugin's.
    static bool runAsPlugin(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                            bool (*operation)(void* data), void* data);
};
