#pragma once

#include <js/GCPolicyAPI.h>
#include <js/RootingAPI.h>
#include <js/TracingAPI.h>
#include <js/Value.h>

namespace engine {

// A script value kept in a native member. Every live root is on one process
// list: the script host traces the list at every collection and empties each
// root before it destroys a script context, so a member never points into a
// dead heap. Native code that keeps a script value beyond the current call
// must keep it in a ScriptHeap (on the stack, use JS::Rooted).
class ScriptTracedRoot {
public:
    ScriptTracedRoot(const ScriptTracedRoot&) = delete;
    ScriptTracedRoot& operator=(const ScriptTracedRoot&) = delete;

    virtual void trace(JSTracer* trc) = 0;
    // Drops the value (must run while the context that made it is alive).
    virtual void clear() = 0;

    // Called by the script host.
    static void traceAll(JSTracer* trc);
    static void clearAll();

protected:
    ScriptTracedRoot();
    virtual ~ScriptTracedRoot();

private:
    ScriptTracedRoot* _prev = nullptr;
    ScriptTracedRoot* _next = nullptr;
};

template <class T>
class ScriptHeap final : public ScriptTracedRoot {
public:
    ScriptHeap() = default;
    explicit ScriptHeap(const T& value) : _value(value) {}
    ~ScriptHeap() override = default;

    T get() const { return _value.get(); }
    void set(const T& value) { _value = value; }
    ScriptHeap& operator=(const T& value) {
        _value = value;
        return *this;
    }
    // A handle to the stored value, valid while this root lives.
    JS::Handle<T> handle() const { return JS::Handle<T>::fromMarkedLocation(_value.address()); }

    void trace(JSTracer* trc) override { JS::TraceEdge(trc, &_value, "ScriptHeap"); }
    void clear() override { _value = JS::SafelyInitialized<T>::create(); }

private:
    JS::Heap<T> _value;
};

using ScriptHeapValue = ScriptHeap<JS::Value>;
using ScriptHeapObject = ScriptHeap<JSObject*>;

}  // namespace engine
