#pragma once

#include "engine/base/RefPtr.h"

namespace engine {
class EventDispatcher;
class EventListenerController;
class EventListenerKeyboard;
class EventListenerMouse;
class Node;
}  // namespace engine

// Mix-in of the layers that receive input (the base layer, the game scene,
// the logo and loading layers). It installs the engine listeners whose
// callbacks only queue the events into the input manager's raw store; the
// store applies them at the start of the next frame. Events that arrive
// while the input manager has no raw store are dropped.
class InputEventListener {
public:
    virtual ~InputEventListener() = default;

    // Connection, disconnection, button down / up / repeat and axis events
    // of controllers 0..15 (others are dropped); an axis event carries the
    // controller's raw axis value.
    engine::RefPtr<engine::EventListenerController> registerGamepadListener(
        engine::EventDispatcher* dispatcher, engine::Node* node);
    // Button down / up, move and scroll; the cursor position and the scroll
    // amounts are truncated toward zero.
    engine::RefPtr<engine::EventListenerMouse> registerMouseListener(engine::EventDispatcher* dispatcher,
                                                                     engine::Node* node);
    // Key pressed / released / repeat with the key code and the scancode, and
    // typed characters.
    engine::RefPtr<engine::EventListenerKeyboard> registerKeyboardListener(
        engine::EventDispatcher* dispatcher, engine::Node* node);
    // The three above, bound to the node, then starts polling the controllers.
    void registerInputListener(engine::EventDispatcher* dispatcher, engine::Node* node);
};
