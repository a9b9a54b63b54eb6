#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/input/Event.h"

namespace engine {

class EventDispatcher;

// Base of the keyboard, mouse and controller listeners. A listener is
// registered with one EventDispatcher, either bound to a node (scene-graph
// priority: it hears events only while the node runs, the node drawn on top
// first) or with a fixed priority. A bound listener holds its node; the
// dispatcher drops it once nothing else holds the node and the node no
// longer runs, or when removeEventListenersForTarget is called.
class EventListener : public Ref {
public:
    Event::Type getType() const { return _type; }

    // A disabled listener stays registered but hears nothing.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    bool isRegistered() const { return _registered; }
    // The node of a scene-graph listener, null for a fixed-priority one.
    Node* getAssociatedNode() const { return _node.get(); }
    int getFixedPriority() const { return _fixedPriority; }

    // True when at least one callback is set (a listener without any is
    // refused by the dispatcher).
    virtual bool checkAvailable() const = 0;

protected:
    explicit EventListener(Event::Type type) : _type(type) {}

    // Calls the callback that matches the event.
    virtual void onEvent(Event* event) = 0;

private:
    friend class EventDispatcher;

    Event::Type _type;
    bool _enabled = true;
    bool _registered = false;
    RefPtr<Node> _node;
    int _fixedPriority = 0;
    unsigned long long _addOrder = 0;
};

}  // namespace engine
