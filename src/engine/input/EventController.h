#pragma once

#include "engine/base/RefPtr.h"
#include "engine/input/Controller.h"
#include "engine/input/Event.h"

namespace engine {

// A game controller connected or disconnected, a button changed (down, up,
// or held long enough to repeat), or an axis moved. keyCode is the button or
// axis number of the controller's layout (see Controller).
class EventController : public Event {
public:
    enum class ControllerEventType { CONNECTION, BUTTON_STATUS_CHANGED, AXIS_STATUS_CHANGED };
    enum class ButtonAction { DOWN, UP, REPEAT };

    // A connection change.
    EventController(Controller* controller, bool connected)
        : Event(Type::GAME_CONTROLLER),
          _controllerEventType(ControllerEventType::CONNECTION),
          _controller(controller),
          _connected(connected) {}
    // A button event.
    EventController(Controller* controller, int keyCode, ButtonAction action)
        : Event(Type::GAME_CONTROLLER),
          _controllerEventType(ControllerEventType::BUTTON_STATUS_CHANGED),
          _controller(controller),
          _keyCode(keyCode),
          _buttonAction(action),
          _connected(true) {}
    // An axis event.
    EventController(Controller* controller, int axis)
        : Event(Type::GAME_CONTROLLER),
          _controllerEventType(ControllerEventType::AXIS_STATUS_CHANGED),
          _controller(controller),
          _keyCode(axis),
          _connected(true) {}

    ControllerEventType getControllerEventType() const { return _controllerEventType; }
    Controller* getController() const { return _controller.get(); }
    int getKeyCode() const { return _keyCode; }
    ButtonAction getButtonAction() const { return _buttonAction; }
    bool isConnected() const { return _connected; }

private:
    ControllerEventType _controllerEventType;
    RefPtr<Controller> _controller;  // alive for the whole dispatch
    int _keyCode = -1;
    ButtonAction _buttonAction = ButtonAction::DOWN;
    bool _connected = false;
};

}  // namespace engine
