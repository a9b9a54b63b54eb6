#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/input/EventMouse.h"

namespace engine {

// Mouse callbacks: button down and up, cursor move, wheel scroll. The event
// carries the button, the cursor in design coordinates and the scroll
// amounts (see EventMouse).
class EventListenerMouse : public EventListener {
public:
    using MouseCallback = std::function<void(EventMouse* event)>;

    static RefPtr<EventListenerMouse> create() {
        return RefPtr<EventListenerMouse>(new EventListenerMouse());
    }

    MouseCallback onMouseDown;
    MouseCallback onMouseUp;
    MouseCallback onMouseMove;
    MouseCallback onMouseScroll;

    bool checkAvailable() const override { return onMouseDown || onMouseUp || onMouseMove || onMouseScroll; }

protected:
    EventListenerMouse() : EventListener(Event::Type::MOUSE) {}
    void onEvent(Event* event) override;
};

}  // namespace engine
