#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/input/Event.h"
#include "engine/input/EventListener.h"

namespace engine {

class Node;

// Hands input events to the registered listeners of their type, in this
// order: fixed priorities below 0 (ascending), then the node-bound listeners
// from the node drawn last (top-most) to the node drawn first, then fixed
// priorities above 0 (ascending). Listeners of equal rank hear the event in
// the order they were added. A listener may stop the propagation. Listeners
// added or removed during a dispatch take effect for the next event (a
// removed one is not called any more).
class EventDispatcher : public Ref {
public:
    static RefPtr<EventDispatcher> create() { return RefPtr<EventDispatcher>(new EventDispatcher()); }
    ~EventDispatcher() override;

    // False (and a log line) for a null, already registered or callback-less
    // listener, or a null node.
    bool addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    // Priority 0 is the scene graph's and is refused.
    bool addEventListenerWithFixedPriority(EventListener* listener, int fixedPriority);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* target);
    void removeEventListenersForType(Event::Type type);
    void removeAllEventListeners();

    // A disabled dispatcher drops every event.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    void dispatchEvent(Event* event);

    // Drops node-bound listeners whose node is held by nothing but them and
    // no longer runs (releasing the node).
    void pruneListeners();
    size_t getListenerCount() const { return _listeners.size(); }

private:
    EventDispatcher() = default;
    bool addListener(EventListener* listener, Node* node, int fixedPriority);
    std::vector<RefPtr<EventListener>> listenersInOrder(Event::Type type) const;
    void unregister(EventListener* listener);

    std::vector<RefPtr<EventListener>> _listeners;  // in order of addition
    unsigned long long _nextAddOrder = 0;
    bool _enabled = true;
};

}  // namespace engine
