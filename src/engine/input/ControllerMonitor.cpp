/*
 * Turns joystick snapshots into controller objects and input events. A poll reads the slots in
 * order, settles for each one whether the device left, arrived or stayed, then maps its raw input
 * to the pad layout and compares that with the stored state. The events gather in one list and go
 * out only after the last slot, so handlers see the state of the whole poll.
 */
#include "engine/input/ControllerMonitor.h"

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"

namespace engine {

void ControllerMonitor::poll(EventDispatcher* dispatcher) {
    if (!_discovering || !_source) return;
    std::vector<EventController> events;
    JoystickState state;
    for (int slot = 0; slot < Controller::MAX_CONTROLLERS; ++slot) {
        const bool present = _source->read(slot, state);
        pollSlot(slot, present, state, events);
    }
    // Without a dispatcher the stored state has still moved on, so these events are dropped and
    // not sent by a later poll.
    if (!dispatcher) return;
    for (auto& event : events) dispatcher->dispatchEvent(&event);
}

void ControllerMonitor::pollSlot(int slot, bool present, const JoystickState& state,
                                 std::vector<EventController>& events) {
    RefPtr<Controller>& current = _slots[static_cast<size_t>(slot)];
    // The snapshot is shared by all slots in the loop, so it is consulted only when this slot has
    // a device.
    const GamepadLayout::PadType type =
        present ? GamepadLayout::classify(state) : GamepadLayout::PadType::OTHER;
    // A different device in the same slot between two polls fails this test and gives a disconnect
    // followed by a connect in one poll.
    const bool sameDevice = present && current && current->_rawName == state.name &&
                            current->_guid == state.guid && current->_isGamepad == state.isGamepad;
    if (current && !sameDevice) {
        // Moving the reference out keeps the old controller alive for the log and the event while
        // its slot is already empty.
        RefPtr<Controller> gone = std::move(current);
        current = nullptr;
        gone->_connected = false;
        Log::info("Controller %d disconnected: %s", slot, gone->_deviceName.c_str());
        events.emplace_back(gone.get(), false);
    }
    if (!present) return;
    if (!current) {
        current = RefPtr<Controller>(new Controller(slot, GamepadLayout::deviceName(state, type), state.name,
                                                    state.guid, type, state.isGamepad));
        Log::info("Controller %d connected: %s (%s, pad type %d)", slot, current->_deviceName.c_str(),
                  state.name.c_str(), static_cast<int>(type));
        events.emplace_back(current.get(), true);
    }
    std::vector<unsigned char> buttons;
    std::vector<float> axes;
    GamepadLayout::map(state, type, buttons, axes);
    compare(*current, buttons, axes, events);
}

void ControllerMonitor::compare(Controller& controller, const std::vector<unsigned char>& buttons,
                                const std::vector<float>& axes, std::vector<EventController>& events) {
    // A raw device may change its input counts; new inputs start released / 0.
    controller._buttons.resize(buttons.size(), 0);
    // A new controller starts with empty vectors, so a button already held when it connects gives
    // DOWN right after the connect event.
    controller._heldPolls.resize(buttons.size(), 0);
    controller._axes.resize(axes.size(), 0.0f);

    for (size_t i = 0; i < buttons.size(); ++i) {
        const bool was = controller._buttons[i] != 0;
        const bool is = buttons[i] != 0;
        controller._buttons[i] = is ? 1 : 0;
        const int code = static_cast<int>(i);
        if (is && !was) {
            controller._heldPolls[i] = 0;
            events.emplace_back(&controller, code, EventController::ButtonAction::DOWN);
        } else if (!is && was) {
            controller._heldPolls[i] = 0;
            events.emplace_back(&controller, code, EventController::ButtonAction::UP);
        } else if (is) {
            // The poll that sends DOWN counts as 0. The first REPEAT comes when held equals
            // REPEAT_DELAY_POLLS, the next REPEAT_INTERVAL_POLLS later; the first test keeps the
            // remainder from matching before the delay is over.
            const int held = ++controller._heldPolls[i];
            if (held >= REPEAT_DELAY_POLLS && (held - REPEAT_DELAY_POLLS) % REPEAT_INTERVAL_POLLS == 0)
                events.emplace_back(&controller, code, EventController::ButtonAction::REPEAT);
        }
    }
    for (size_t i = 0; i < axes.size(); ++i) {
        const bool changed = controller._axes[i] != axes[i];
        controller._axes[i] = axes[i];
        // The first comparison reports each axis even if it rests at the initial 0; after that
        // only a changed value makes an event.
        if (changed || !controller._axesReported) events.emplace_back(&controller, static_cast<int>(i));
    }
    controller._axesReported = true;
}

std::vector<RefPtr<Controller>> ControllerMonitor::getControllers() const {
    std::vector<RefPtr<Controller>> all;
    for (const auto& controller : _slots)
        if (controller) all.push_back(controller);
    return all;
}

Controller* ControllerMonitor::getController(int deviceId) const {
    if (deviceId < 0 || deviceId >= Controller::MAX_CONTROLLERS) return nullptr;
    return _slots[static_cast<size_t>(deviceId)].get();
}

}  // namespace engine
