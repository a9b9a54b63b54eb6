#pragma once

#include "engine/input/EventKeyboard.h"

namespace engine {

// The key code of a GLFW key. GLFW names the physical keys of a US layout;
// letter keys give the lower-case letter codes, keypad digits the digit
// codes, both Super keys Hyper, and keys without a code of their own
// (F13 to F25, the non-US keys, unknown keys) KEY_NONE.
class GlfwKeyCodes {
public:
    static EventKeyboard::KeyCode toKeyCode(int glfwKey);
};

}  // namespace engine
