/*
 * Forwards each operation on a plugin's proxy to its target, with JsPluginProxy::runAsPlugin
 * around the forwarding. Each override wraps the matching js::ForwardingProxyHandler call in a
 * lambda, and asPlugin turns that into a plain function pointer and a data pointer. get and set
 * also hand over the property's id, because they can run a getter or setter. get alone has a
 * second step, in which a callable result goes through JsPluginProxy::methodOf.
 */
#include "script/JsPluginHandler.h"

#include <type_traits>
#include <utility>

#include <js/CallAndConstruct.h>

#include "script/JsPluginProxy.h"

namespace {

// Runs the operation as the plugin's code where it may run any: a trap of
// a target that is a proxy, or (with an id) a getter or setter.
template <class Operation>
bool asPlugin(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, Operation&& operation) {
    using Type = std::remove_reference_t<Operation>;
    // A lambda without captures converts to a function pointer, so the operation travels as the
    // data pointer and is cast back to its own type. It lives in the caller's frame and captures
    // by reference, so the pointer must not be kept beyond this call.
    return JsPluginProxy::runAsPlugin(
        cx, proxy, id, [](void* data) { return (*static_cast<Type*>(data))(); }, &operation);
}

// For operations that run no getter or setter: the void key says that only a target that is itself
// a proxy can run code here. That holds even for those which take an id, such as has and delete_.
template <class Operation>
bool asPlugin(JSContext* cx, JS::HandleObject proxy, Operation&& operation) {
    return asPlugin(cx, proxy, JS::VoidHandlePropertyKey, std::forward<Operation>(operation));
}

}  // namespace

// The engine tells handler families apart by address, so the value has no meaning.
const char JsPluginHandler::family = 0;

// The proxies share this one object. The engine keeps only a pointer to a proxy's handler, so the
// handler has to outlive them.
const JsPluginHandler& JsPluginHandler::instance() {
    static const JsPluginHandler handler;
    return handler;
}

// As elsewhere in the engine's interface, false means the operation failed, not that the property
// is missing: a missing one is true with an empty desc. The overrides below pass false on in the
// same way.
bool JsPluginHandler::getOwnPropertyDescriptor(
    JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
    JS::MutableHandle<mozilla::Maybe<JS::PropertyDescriptor>> desc) const {
    return asPlugin(cx, proxy,
                    [&] { return js::ForwardingProxyHandler::getOwnPropertyDescriptor(cx, proxy, id, desc); });
}

// A refused definition is not a failure of the call: it can return true with the refusal recorded
// in result, which the caller has to check as well.
bool JsPluginHandler::defineProperty(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                                     JS::Handle<JS::PropertyDescriptor> desc, JS::ObjectOpResult& result) const {
    return asPlugin(cx, proxy,
                    [&] { return js::ForwardingProxyHandler::defineProperty(cx, proxy, id, desc, result); });
}

bool JsPluginHandler::ownPropertyKeys(JSContext* cx, JS::HandleObject proxy,
                                      JS::MutableHandleIdVector props) const {
    return asPlugin(cx, proxy, [&] { return js::ForwardingProxyHandler::ownPropertyKeys(cx, proxy, props); });
}

bool JsPluginHandler::delete_(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                              JS::ObjectOpResult& result) const {
    return asPlugin(cx, proxy, [&] { return js::ForwardingProxyHandler::delete_(cx, proxy, id, result); });
}

bool JsPluginHandler::enumerate(JSContext* cx, JS::HandleObject proxy, JS::MutableHandleIdVector props) const {
    return asPlugin(cx, proxy, [&] { return js::ForwardingProxyHandler::enumerate(cx, proxy, props); });
}

bool JsPluginHandler::getPrototype(JSContext* cx, JS::HandleObject proxy, JS::MutableHandleObject protop) const {
    return asPlugin(cx, proxy, [&] { return js::ForwardingProxyHandler::getPrototype(cx, proxy, protop); });
}

bool JsPluginHandler::setPrototype(JSContext* cx, JS::HandleObject proxy, JS::HandleObject proto,
                                   JS::ObjectOpResult& result) const {
    return asPlugin(cx, proxy,
                    [&] { return js::ForwardingProxyHandler::setPrototype(cx, proxy, proto, result); });
}

bool JsPluginHandler::preventExtensions(JSContext* cx, JS::HandleObject proxy, JS::ObjectOpResult& result) const {
    return asPlugin(cx, proxy, [&] { return js::ForwardingProxyHandler::preventExtensions(cx, proxy, result); });
}

bool JsPluginHandler::isExtensible(JSContext* cx, JS::HandleObject proxy, bool* extensible) const {
    return asPlugin(cx, proxy, [&] { return js::ForwardingProxyHandler::isExtensible(cx, proxy, extensible); });
}

bool JsPluginHandler::has(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* bp) const {
    return asPlugin(cx, proxy, [&] { return js::ForwardingProxyHandler::has(cx, proxy, id, bp); });
}

bool JsPluginHandler::get(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
                          JS::MutableHandleValue vp) const {
    // vp holds a usable value only after success, so a failure returns before it is looked at.
    if (!asPlugin(cx, proxy, id, [&] { return js::ForwardingProxyHandler::get(cx, proxy, receiver, id, vp); }))
        return false;
    // Methods of a turned-off plugin too: a method does nothing then, even
    // one its stand-in could not take the place of.
    if (!vp.isObject() || !JS::IsCallable(&vp.toObject())) return true;
    // Reads and replaces vp in place: a property holding 5 has already been returned unchanged,
    // while a function goes through here on each get.
    return JsPluginProxy::methodOf(cx, proxy, id, vp);
}

// The id is passed because the assignment may run a setter of the plugin's.
bool JsPluginHandler::set(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v,
                          JS::HandleValue receiver, JS::ObjectOpResult& result) const {
    return asPlugin(cx, proxy, id,
                    [&] { return js::ForwardingProxyHandler::set(cx, proxy, id, v, receiver, result); });
}

// Overridden although getOwnPropertyDescriptor could answer the same question: the base class's
// version would go straight to the target, outside runAsPlugin. The same holds for
// getOwnEnumerablePropertyKeys.
bool JsPluginHandler::hasOwn(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* bp) const {
    return asPlugin(cx, proxy, [&] { return js::ForwardingProxyHandler::hasOwn(cx, proxy, id, bp); });
}

bool JsPluginHandler::getOwnEnumerablePropertyKeys(JSContext* cx, JS::HandleObject proxy,
                                                   JS::MutableHandleIdVector props) const {
    return asPlugin(cx, proxy,
                    [&] { return js::ForwardingProxyHandler::getOwnEnumerablePropertyKeys(cx, proxy, props); });
}
