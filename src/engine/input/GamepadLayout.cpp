/*
 * Sorts a joystick into one of three pad types and rearranges its state into the button and axis
 * numbers of that type. classify decides the type from the GUID and the names, deviceName and
 * padTypeOfName translate between type and name, and map fills the arrays. Joysticks without a
 * gamepad mapping keep their raw numbering.
 */
#include "engine/input/GamepadLayout.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

constexpr int SONY_VENDOR = 0x054c;

bool containsIgnoringCase(const std::string& text, const std::string& word) {
    auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
        // The casts matter because tolower is undefined for negative char values, which bytes of
        // non-ASCII names can be.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return it != text.end();
}

bool soundsLikePlayStation(const std::string& name) {
    static const char* const words[] = {"PlayStation", "PS3", "PS4", "PS5", "DualShock", "DualSense"};
    return std::any_of(std::begin(words), std::end(words),
                       [&name](const char* word) { return containsIgnoringCase(name, word); });
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // word is not replaced again. The searched word must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

int hexByte(const std::string& text, size_t at) {
    const std::string digits = text.substr(at, 2);
    // Both characters are checked first because strtol would also take a blank or a sign, and
    // returns 0 for text it cannot read.
    if (digits.size() != 2 || !std::isxdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isxdigit(static_cast<unsigned char>(digits[1])))
        return -1;
    return static_cast<int>(std::strtol(digits.c_str(), nullptr, 16));
}

}  // namespace

// Gives -1 for a GUID that is too short or not of this form. With "4c05" at position 8, low is
// 0x4c and high is 0x05, which makes 0x054c.
int GamepadLayout::vendorOfGuid(const std::string& guid) {
    // bus (2 bytes), 0000, vendor (2 bytes, low first), 0000, product, ...
    if (guid.size() < 16 || guid.compare(4, 4, "0000") != 0 || guid.compare(12, 4, "0000") != 0) return -1;
    const int low = hexByte(guid, 8);
    const int high = hexByte(guid, 10);
    if (low < 0 || high < 0) return -1;
    return low | (high << 8);
}

// Either the vendor or one of the two names is enough for PLAYSTATION. Every other mapped gamepad
// counts as XBOX, whatever its maker.
GamepadLayout::PadType GamepadLayout::classify(const JoystickState& state) {
    if (!state.isGamepad) return PadType::OTHER;
    if (vendorOfGuid(state.guid) == SONY_VENDOR || soundsLikePlayStation(state.gamepadName) ||
        soundsLikePlayStation(state.name))
        return PadType::PLAYSTATION;
    return PadType::XBOX;
}

std::string GamepadLayout::deviceName(const JoystickState& state, PadType type) {
    switch (type) {
        case PadType::XBOX:
            return XBOX_NAME;
        case PadType::PLAYSTATION:
            return PLAYSTATION_NAME;
        case PadType::OTHER:
            break;
    }
    std::string name = state.name.empty() ? "Unknown Controller" : state.name;
    // Keeps padTypeOfName from taking a raw joystick for a mapped pad because its own name
    // contains one of the two reserved names.
    replaceAll(name, XBOX_NAME, "Xbox 360 Pad");
    replaceAll(name, PLAYSTATION_NAME, "Wireless Pad");
    return name;
}

GamepadLayout::PadType GamepadLayout::padTypeOfName(const std::string& name) {
    // Matches anywhere in the name; one that contains both counts as XBOX.
    if (name.find(XBOX_NAME) != std::string::npos) return PadType::XBOX;
    if (name.find(PLAYSTATION_NAME) != std::string::npos) return PadType::PLAYSTATION;
    return PadType::OTHER;
}

void GamepadLayout::map(const JoystickState& state, PadType type, std::vector<unsigned char>& buttons,
                        std::vector<float>& axes) {
    if (type == PadType::OTHER) {
        buttons = state.buttons;
        axes = state.axes;
        return;
    }
    const auto& b = state.gamepadButtons;
    const auto& a = state.gamepadAxes;
    // Sets the sizes and clears old values, so numbers not written below read as 0.
    buttons.assign(BUTTON_COUNT, 0);
    axes.assign(AXIS_COUNT, 0.0f);
    if (type == PadType::XBOX) {
        const int order[] = {GLFW_GAMEPAD_BUTTON_A,           GLFW_GAMEPAD_BUTTON_B,
                             GLFW_GAMEPAD_BUTTON_X,           GLFW_GAMEPAD_BUTTON_Y,
                             GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER,
                             GLFW_GAMEPAD_BUTTON_BACK,        GLFW_GAMEPAD_BUTTON_START,
                             GLFW_GAMEPAD_BUTTON_LEFT_THUMB,  GLFW_GAMEPAD_BUTTON_RIGHT_THUMB,
                             GLFW_GAMEPAD_BUTTON_DPAD_UP,     GLFW_GAMEPAD_BUTTON_DPAD_RIGHT,
                             GLFW_GAMEPAD_BUTTON_DPAD_DOWN,   GLFW_GAMEPAD_BUTTON_DPAD_LEFT};
        for (size_t i = 0; i < std::size(order); ++i) buttons[i] = b[order[i]] ? 1 : 0;
        // The standard layout's y axes point down; this layout's point up
        // (0 - v rather than -v: a centred stick stays +0).
        axes[0] = a[GLFW_GAMEPAD_AXIS_LEFT_X];
        axes[1] = 0.0f - a[GLFW_GAMEPAD_AXIS_LEFT_Y];
        axes[2] = a[GLFW_GAMEPAD_AXIS_RIGHT_X];
        axes[3] = 0.0f - a[GLFW_GAMEPAD_AXIS_RIGHT_Y];
        axes[4] = a[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER];
        axes[5] = a[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER];
        return;
    }
    // PlayStation: face buttons by position (west, south, east, north).
    const int order[] = {GLFW_GAMEPAD_BUTTON_SQUARE,      GLFW_GAMEPAD_BUTTON_CROSS,
                         GLFW_GAMEPAD_BUTTON_CIRCLE,      GLFW_GAMEPAD_BUTTON_TRIANGLE,
                         GLFW_GAMEPAD_BUTTON_LEFT_BUMPER, GLFW_GAMEPAD_BUTTON_RIGHT_BUMPER};
    for (size_t i = 0; i < std::size(order); ++i) buttons[i] = b[order[i]] ? 1 : 0;
    // Triggers run from -1 at rest to 1, so the button counts as down past a quarter of the
    // travel: -0.4 is pressed, -0.5 is not yet.
    buttons[6] = a[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] > -0.5f ? 1 : 0;
    buttons[7] = a[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] > -0.5f ? 1 : 0;
    buttons[8] = b[GLFW_GAMEPAD_BUTTON_BACK] ? 1 : 0;
    buttons[9] = b[GLFW_GAMEPAD_BUTTON_START] ? 1 : 0;
    buttons[10] = b[GLFW_GAMEPAD_BUTTON_LEFT_THUMB] ? 1 : 0;
    buttons[11] = b[GLFW_GAMEPAD_BUTTON_RIGHT_THUMB] ? 1 : 0;
    buttons[12] = b[GLFW_GAMEPAD_BUTTON_GUIDE] ? 1 : 0;
    // Number 13 is not written and stays 0.
    buttons[14] = b[GLFW_GAMEPAD_BUTTON_DPAD_UP] ? 1 : 0;
    buttons[15] = b[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] ? 1 : 0;
    buttons[16] = b[GLFW_GAMEPAD_BUTTON_DPAD_DOWN] ? 1 : 0;
    buttons[17] = b[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] ? 1 : 0;
    axes[0] = a[GLFW_GAMEPAD_AXIS_LEFT_X];
    // Here the y axes keep pointing down, unlike the Xbox layout, and the triggers sit between the
    // right stick's x and y.
    axes[1] = a[GLFW_GAMEPAD_AXIS_LEFT_Y];
    axes[2] = a[GLFW_GAMEPAD_AXIS_RIGHT_X];
    axes[3] = a[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER];
    axes[4] = a[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER];
    axes[5] = a[GLFW_GAMEPAD_AXIS_RIGHT_Y];
}

}  // namespace engine
