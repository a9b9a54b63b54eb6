/*
 * Turns one controller event into at most one callback, chosen by the event's type and, for
 * buttons, by its action. Unset callbacks are skipped, because calling an empty std::function
 * throws.
 */
#include "engine/input/EventListenerController.h"

namespace engine {

void EventListenerController::onEvent(Event* event) {
    // The unchecked cast relies on the dispatcher passing only events whose type equals the
    // listener's.
    auto* e = static_cast<EventController*>(event);
    Controller* controller = e->getController();
    switch (e->getControllerEventType()) {
        case EventController::ControllerEventType::CONNECTION: {
            const ConnectionCallback& callback = e->isConnected() ? onConnected : onDisconnected;
            if (callback) callback(controller, event);
            break;
        }
        case EventController::ControllerEventType::BUTTON_STATUS_CHANGED: {
            // Down is the default and the two tests replace it; the pointer avoids copying a
            // std::function.
            const InputCallback* callback = &onKeyDown;
            if (e->getButtonAction() == EventController::ButtonAction::UP) callback = &onKeyUp;
            if (e->getButtonAction() == EventController::ButtonAction::REPEAT) callback = &onKeyRepeat;
            if (*callback) (*callback)(controller, e->getKeyCode(), event);
            break;
        }
        case EventController::ControllerEventType::AXIS_STATUS_CHANGED:
            if (onAxisEvent) onAxisEvent(controller, e->getKeyCode(), event);
            break;
    }
}

}  // namespace engine
