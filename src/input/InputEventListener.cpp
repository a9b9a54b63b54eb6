#include "input/InputEventListener.h"

#include "engine/input/Controller.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerController.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerMouse.h"
#include "input/InputDataRaw.h"
#include "input/InputManager.h"

namespace {

// The store the events go to, looked up at each event: the input manager
// may be purged and made again while the listeners live.
InputDataRaw* rawStore() {
    return InputManager::hasInstance() ? InputManager::getInstance()->getInputDataRaw() : nullptr;
}

// The raw store when the controller is one of the sixteen gamepads.
InputDataRaw* rawStoreFor(const engine::Controller* controller) {
    if (!controller) return nullptr;
    const int id = controller->getDeviceId();
    if (id < 0 || id >= InputDataRaw::MAX_GAMEPAD) return nullptr;
    return rawStore();
}

int truncated(float value) {
    return static_cast<int>(value);
}

}  // namespace

engine::RefPtr<engine::EventListenerController> InputEventListener::registerGamepadListener(
    engine::EventDispatcher* dispatcher, engine::Node* node) {
    auto listener = engine::EventListenerController::create();
    listener->onConnected = [](engine::Controller* controller, engine::Event*) {
        if (InputDataRaw* raw = rawStoreFor(controller))
            raw->registerConnected(controller->getDeviceId(), controller->getDeviceName());
    };
    listener->onDisconnected = [](engine::Controller* controller, engine::Event*) {
        if (InputDataRaw* raw = rawStoreFor(controller))
            raw->registerDisconnected(controller->getDeviceId(), controller->getDeviceName());
    };
    listener->onKeyDown = [](engine::Controller* controller, int button, engine::Event*) {
        if (InputDataRaw* raw = rawStoreFor(controller))
            raw->registerButtonDown(controller->getDeviceId(), controller->getDeviceName(), button);
    };
    listener->onKeyUp = [](engine::Controller* controller, int button, engine::Event*) {
        if (InputDataRaw* raw = rawStoreFor(controller))
            raw->registerButtonUp(controller->getDeviceId(), controller->getDeviceName(), button);
    };
    listener->onKeyRepeat = [](engine::Controller* controller, int button, engine::Event*) {
        if (InputDataRaw* raw = rawStoreFor(controller))
            raw->registerButtonRepeat(controller->getDeviceId(), controller->getDeviceName(), button);
    };
    listener->onAxisEvent = [](engine::Controller* controller, int axis, engine::Event*) {
        if (InputDataRaw* raw = rawStoreFor(controller))
            raw->registerAxis(controller->getDeviceId(), axis, controller->getAxisRawStatus(axis));
    };
    if (dispatcher) dispatcher->addEventListenerWithSceneGraphPriority(listener.get(), node);
    return listener;
}

engine::RefPtr<engine::EventListenerMouse> InputEventListener::registerMouseListener(
    engine::EventDispatcher* dispatcher, engine::Node* node) {
    auto listener = engine::EventListenerMouse::create();
    listener->onMouseDown = [](engine::EventMouse* event) {
        if (InputDataRaw* raw = rawStore())
            raw->registerMouseDown(static_cast<int>(event->getMouseButton()), truncated(event->getCursorX()),
                                   truncated(event->getCursorY()));
    };
    listener->onMouseUp = [](engine::EventMouse* event) {
        if (InputDataRaw* raw = rawStore())
            raw->registerMouseUp(static_cast<int>(event->getMouseButton()), truncated(event->getCursorX()),
                                 truncated(event->getCursorY()));
    };
    listener->onMouseMove = [](engine::EventMouse* event) {
        if (InputDataRaw* raw = rawStore())
            raw->registerMouseMove(truncated(event->getCursorX()), truncated(event->getCursorY()));
    };
    listener->onMouseScroll = [](engine::EventMouse* event) {
        if (InputDataRaw* raw = rawStore())
            raw->registerMouseScroll(truncated(event->getScrollX()), truncated(event->getScrollY()));
    };
    if (dispatcher) dispatcher->addEventListenerWithSceneGraphPriority(listener.get(), node);
    return listener;
}

engine::RefPtr<engine::EventListenerKeyboard> InputEventListener::registerKeyboardListener(
    engine::EventDispatcher* dispatcher, engine::Node* node) {
    auto listener = engine::EventListenerKeyboard::create();
    listener->onKeyPressed = [](engine::EventKeyboard::KeyCode keyCode, int scancode, engine::Event*) {
        if (InputDataRaw* raw = rawStore()) raw->registerKeyPressed(static_cast<int>(keyCode), scancode);
    };
    listener->onKeyReleased = [](engine::EventKeyboard::KeyCode keyCode, int scancode, engine::Event*) {
        if (InputDataRaw* raw = rawStore()) raw->registerKeyReleased(static_cast<int>(keyCode), scancode);
    };
    listener->onKeyRepeat = [](engine::EventKeyboard::KeyCode keyCode, int scancode, engine::Event*) {
        if (InputDataRaw* raw = rawStore()) raw->registerKeyRepeat(static_cast<int>(keyCode), scancode);
    };
    listener->onCharInput = [](unsigned int character, engine::Event*) {
        if (InputDataRaw* raw = rawStore()) raw->registerCharInput(static_cast<int>(character));
    };
    if (dispatcher) dispatcher->addEventListenerWithSceneGraphPriority(listener.get(), node);
    return listener;
}

void InputEventListener::registerInputListener(engine::EventDispatcher* dispatcher, engine::Node* node) {
    registerGamepadListener(dispatcher, node);
    registerMouseListener(dispatcher, node);
    registerKeyboardListener(dispatcher, node);
    engine::Controller::startDiscoveryController();
}
