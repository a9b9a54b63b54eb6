#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/input/Controller.h"
#include "engine/input/EventController.h"
#include "engine/input/JoystickSource.h"

namespace engine {

class EventDispatcher;

// The sixteen controller slots. Each poll reads every slot from the
// joystick source and dispatches, per slot: a disconnection (device gone or
// replaced by another), a connection (a new device; all its axes are then
// reported once, so triggers start at their resting -1), button downs and
// ups, button repeats of buttons held since an earlier poll (first after
// REPEAT_DELAY_POLLS polls, then every REPEAT_INTERVAL_POLLS polls), and
// axis events for axes whose value changed. The states of all slots are
// read before the first event is dispatched.
class ControllerMonitor {
public:
    static constexpr int REPEAT_DELAY_POLLS = 30;
    static constexpr int REPEAT_INTERVAL_POLLS = 3;

    ControllerMonitor() = default;
    ControllerMonitor(const ControllerMonitor&) = delete;
    ControllerMonitor& operator=(const ControllerMonitor&) = delete;

    void setSource(std::unique_ptr<JoystickSource> source) { _source = std::move(source); }
    JoystickSource* getSource() const { return _source.get(); }

    void startDiscovery() { _discovering = true; }
    void stopDiscovery() { _discovering = false; }
    bool isDiscovering() const { return _discovering; }

    // Does nothing until discovery started or without a source.
    void poll(EventDispatcher* dispatcher);

    std::vector<RefPtr<Controller>> getControllers() const;
    Controller* getController(int deviceId) const;

private:
    void pollSlot(int slot, bool present, const JoystickState& state, std::vector<EventController>& events);
    static void compare(Controller& controller, const std::vector<unsigned char>& buttons,
                        const std::vector<float>& axes, std::vector<EventController>& events);

    std::array<RefPtr<Controller>, Controller::MAX_CONTROLLERS> _slots;
    std::unique_ptr<JoystickSource> _source;
    bool _discovering = false;
};

}  // namespace engine
