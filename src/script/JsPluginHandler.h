#pragma once

#include <js/Proxy.h>
#include <js/Wrapper.h>

// The handler of the proxies JsPluginProxy makes: every operation goes on
// to the proxy's target, and a function got through it comes back as one
// that runs it as the plugin's code.
//
// It subclasses a class of the script engine, which is built without type
// information, so its file is built without it too; everything else the
// proxies do is in JsPluginProxy.cpp, built as usual, so that no class
// template's virtual table is emitted there without its type information.
class JsPluginHandler final : public js::ForwardingProxyHandler {
public:
    static const JsPluginHandler& instance();

    bool get(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
             JS::MutableHandleValue vp) const override;

private:
    static const char family;
    constexpr JsPluginHandler() : js::ForwardingProxyHandler(&family) {}
};
