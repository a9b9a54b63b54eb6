#pragma once

#include <functional>

#include "engine/base/RefPtr.h"
#include "engine/input/Controller.h"
#include "engine/input/EventController.h"
#include "engine/input/EventListener.h"

namespace engine {

// Game-controller callbacks: connection and disconnection, button down, up
// and repeat (with the button number), and axis changes (with the axis
// number; the value is Controller::getAxisRawStatus of that axis).
class EventListenerController : public EventListener {
public:
    using ConnectionCallback = std::function<void(Controller* controller, Event* event)>;
    using InputCallback = std::function<void(Controller* controller, int keyCode, Event* event)>;

    static RefPtr<EventListenerController> create() {
        return RefPtr<EventListenerController>(new EventListenerController());
    }

    ConnectionCallback onConnected;
    ConnectionCallback onDisconnected;
    InputCallback onKeyDown;
    InputCallback onKeyUp;
    InputCallback onKeyRepeat;
    InputCallback onAxisEvent;

    bool checkAvailable() const override {
        return onConnected || onDisconnected || onKeyDown || onKeyUp || onKeyRepeat || onAxisEvent;
    }

protected:
    EventListenerController() : EventListener(Event::Type::GAME_CONTROLLER) {}
    void onEvent(Event* event) override;
};

}  // namespace engine
