#include "script/JsPluginHandler.h"

#include <js/CallAndConstruct.h>

#include "script/JsPluginProxy.h"

const char JsPluginHandler::family = 0;

const JsPluginHandler& JsPluginHandler::instance() {
    static const JsPluginHandler handler;
    return handler;
}

bool JsPluginHandler::get(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
                          JS::MutableHandleValue vp) const {
    if (!js::ForwardingProxyHandler::get(cx, proxy, receiver, id, vp)) return false;
    // Methods of a turned-off plugin too: a method does nothing then, even
    // one its stand-in could not take the place of.
    if (!vp.isObject() || !JS::IsCallable(&vp.toObject())) return true;
    return JsPluginProxy::methodOf(cx, proxy, id, vp);
}
