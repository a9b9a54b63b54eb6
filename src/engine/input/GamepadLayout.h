#pragma once

#include <string>
#include <vector>

#include "engine/input/JoystickSource.h"

namespace engine {

// Puts a joystick state into the button and axis numbering the game reads.
//
// Pad type 0 (Xbox layout), named "Xbox 360 Controller":
//   buttons 0 A, 1 B, 2 X, 3 Y, 4 LB, 5 RB, 6 Back, 7 Start, 8 left stick,
//   9 right stick, 10 d-pad up, 11 right, 12 down, 13 left (14..17 unused);
//   axes 0 left x, 1 left y, 2 right x, 3 right y (x right, y up positive),
//   4 left trigger, 5 right trigger (resting at -1).
// Pad type 1 (PlayStation layout), named "Wireless Controller":
//   buttons 0 Square, 1 Cross, 2 Circle, 3 Triangle, 4 L1, 5 R1, 6 L2,
//   7 R2 (digital, pressed beyond half travel), 8 Share, 9 Options, 10 left
//   stick, 11 right stick, 12 PS, 13 touch pad (not reported), 14 d-pad up,
//   15 right, 16 down, 17 left;
//   axes 0 left x, 1 left y, 2 right x (x right, y down positive),
//   3 L2, 4 R2 (resting at -1), 5 right y.
// Pad type 2 (any device without a known gamepad mapping): the raw buttons
//   and axes, in the device's own order, under its own name.
//
// A device with a gamepad mapping is of type 1 when it is a Sony device (by
// the vendor in its GUID) or its name says PlayStation, else of type 0.
class GamepadLayout {
public:
    enum class PadType { XBOX = 0, PLAYSTATION = 1, OTHER = 2 };

    static constexpr const char* XBOX_NAME = "Xbox 360 Controller";
    static constexpr const char* PLAYSTATION_NAME = "Wireless Controller";
    static constexpr int BUTTON_COUNT = 18;
    static constexpr int AXIS_COUNT = 6;

    static PadType classify(const JoystickState& state);
    // The device name the game sees. A raw device whose own name contains
    // one of the two names above has it reworded, so the game does not read
    // its raw layout as one of the known layouts.
    static std::string deviceName(const JoystickState& state, PadType type);
    // The pad type the game derives from a device name (plain substring
    // test, Xbox first).
    static PadType padTypeOfName(const std::string& name);
    // The USB vendor id inside a GUID, -1 when the GUID does not hold one.
    static int vendorOfGuid(const std::string& guid);

    static void map(const JoystickState& state, PadType type, std::vector<unsigned char>& buttons,
                    std::vector<float>& axes);
};

}  // namespace engine
