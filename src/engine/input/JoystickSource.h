#pragma once

#include <array>
#include <string>
#include <vector>

namespace engine {

// One joystick slot as the platform reports it in one poll.
struct JoystickState {
    std::string name;                    // the device's own name
    std::string guid;                    // SDL-style GUID text (vendor and product inside)
    std::vector<float> axes;             // raw axes, -1 .. 1
    std::vector<unsigned char> buttons;  // raw buttons (hats as four buttons each)
    // Set when the platform knows the device's gamepad mapping; then the
    // standard layout below is filled (GLFW gamepad numbering: A, B, X, Y,
    // bumpers, back, start, guide, thumbs, d-pad up, right, down, left;
    // axes left x, left y, right x, right y (y positive down), left and
    // right trigger resting at -1).
    bool isGamepad = false;
    std::string gamepadName;
    std::array<unsigned char, 15> gamepadButtons{};
    std::array<float, 6> gamepadAxes{};
};

// Where controller states come from: GLFW's joystick and gamepad API in the
// player, a scripted fake in tests.
class JoystickSource {
public:
    static constexpr int MAX_JOYSTICKS = 16;

    virtual ~JoystickSource() = default;
    // Fills the state of slot 0..15; false when no device is present there.
    virtual bool read(int slot, JoystickState& state) = 0;
};

}  // namespace engine
