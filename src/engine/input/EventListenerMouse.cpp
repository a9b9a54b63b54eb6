/*
 * Passes a mouse event to the callback for its kind, if that one is set. The callbacks get the
 * EventMouse itself, so they need no cast.
 */
#include "engine/input/EventListenerMouse.h"

namespace engine {

void EventListenerMouse::onEvent(Event* event) {
    auto* mouse = static_cast<EventMouse*>(event);
    switch (mouse->getMouseEventType()) {
        case EventMouse::MouseEventType::MOUSE_DOWN:
            if (onMouseDown) onMouseDown(mouse);
            break;
        case EventMouse::MouseEventType::MOUSE_UP:
            if (onMouseUp) onMouseUp(mouse);
            break;
        case EventMouse::MouseEventType::MOUSE_MOVE:
            if (onMouseMove) onMouseMove(mouse);
            break;
        case EventMouse::MouseEventType::MOUSE_SCROLL:
            if (onMouseScroll) onMouseScroll(mouse);
            break;
        // An event without a kind reaches no callback.
        case EventMouse::MouseEventType::MOUSE_NONE:
            break;
    }
}

}  // namespace engine
