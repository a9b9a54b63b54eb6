#pragma once

#include <js/Proxy.h>
#include <js/Wrapper.h>

// The handler of the proxies JsPluginProxy makes: every operation goes on
// to the proxy's target as the plugin's code (a getter, a setter or the
// trap of a plugin that is a proxy itself runs in the plugin's span, so a
// stop there, or what it keeps, is the plugin's alone), and a function got
// through it comes back as one that runs it as the plugin's code.
//
// It subclasses a class of the script engine, which is built without type
// information, so its file is built without it too; everything else the
// proxies do is in JsPluginProxy.cpp, built as usual, so that no class
// template's virtual table is emitted there without its type information.
class JsPluginHandler final : public js::ForwardingProxyHandler {
public:
    static const JsPluginHandler& instance();

    bool getOwnPropertyDescriptor(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                                  JS::MutableHandle<mozilla::Maybe<JS::PropertyDescriptor>> desc) const override;
    bool defineProperty(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                        JS::Handle<JS::PropertyDescriptor> desc, JS::ObjectOpResult& result) const override;
    bool ownPropertyKeys(JSContext* cx, JS::HandleObject proxy, JS::MutableHandleIdVector props) const override;
    bool delete_(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::ObjectOpResult& result) const override;
    bool enumerate(JSContext* cx, JS::HandleObject proxy, JS::MutableHandleIdVector props) const override;
    bool getPrototype(JSContext* cx, JS::HandleObject proxy, JS::MutableHandleObject protop) const override;
    bool setPrototype(JSContext* cx, JS::HandleObject proxy, JS::HandleObject proto,
                      JS::ObjectOpResult& result) const override;
    bool preventExtensions(JSContext* cx, JS::HandleObject proxy, JS::ObjectOpResult& result) const override;
    bool isExtensible(JSContext* cx, JS::HandleObject proxy, bool* extensible) const override;
    bool has(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* bp) const override;
    bool get(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
             JS::MutableHandleValue vp) const override;
    bool set(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v, JS::HandleValue receiver,
             JS::ObjectOpResult& result) const override;
    bool hasOwn(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* bp) const override;
    bool getOwnEnumerablePropertyKeys(JSContext* cx, JS::HandleObject proxy,
                                      JS::MutableHandleIdVector props) const override;

private:
    static const char family;
    constexpr JsPluginHandler() : js::ForwardingProxyHandler(&family) {}
};
