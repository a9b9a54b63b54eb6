#pragma once

#include "engine/input/JoystickSource.h"

namespace engine {

// Reads the sixteen GLFW joystick slots (raw axes and buttons, and the
// standard gamepad state when GLFW has a mapping for the device). GLFW must
// be initialised (a window exists) while it is used.
class GlfwJoystickSource : public JoystickSource {
public:
    bool read(int slot, JoystickState& state) override;
};

}  // namespace engine
