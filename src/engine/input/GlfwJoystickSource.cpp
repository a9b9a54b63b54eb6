/*
 * Copies one GLFW joystick slot into a JoystickState: identity strings, raw axes and buttons, then
 * the standard gamepad state. A successful read overwrites every field, so a state object reused
 * from an earlier poll keeps nothing stale.
 */
#include "engine/input/GlfwJoystickSource.h"

#include <GLFW/glfw3.h>

namespace engine {

bool GlfwJoystickSource::read(int slot, JoystickState& state) {
    const int jid = GLFW_JOYSTICK_1 + slot;
    // On this exit the state is left untouched, so its old contents say nothing about the slot.
    if (slot < 0 || jid > GLFW_JOYSTICK_LAST || !glfwJoystickPresent(jid)) return false;
    const char* name = glfwGetJoystickName(jid);
    state.name = name ? name : "";
    const char* guid = glfwGetJoystickGUID(jid);
    state.guid = guid ? guid : "";
    int count = 0;
    const float* axes = glfwGetJoystickAxes(jid, &count);
    // With null axes the range runs from null to null, which leaves an empty vector.
    state.axes.assign(axes, axes + (axes ? count : 0));
    count = 0;
    const unsigned char* buttons = glfwGetJoystickButtons(jid, &count);
    state.buttons.assign(buttons, buttons + (buttons ? count : 0));

    GLFWgamepadstate pad;
    // The pad struct is filled only when both calls succeed, so it is read only under isGamepad.
    state.isGamepad = glfwJoystickIsGamepad(jid) && glfwGetGamepadState(jid, &pad);
    if (state.isGamepad) {
        const char* padName = glfwGetGamepadName(jid);
        state.gamepadName = padName ? padName : "";
        for (size_t i = 0; i < state.gamepadButtons.size(); ++i) state.gamepadButtons[i] = pad.buttons[i];
        for (size_t i = 0; i < state.gamepadAxes.size(); ++i) state.gamepadAxes[i] = pad.axes[i];
    } else {
        state.gamepadName.clear();
        state.gamepadButtons.fill(0);
        state.gamepadAxes.fill(0.0f);
    }
    // The device can vanish between the calls above.
    return glfwJoystickPresent(jid) == GLFW_TRUE;
}

}  // namespace engine
