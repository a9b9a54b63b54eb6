/*
 * Translates GLFW key numbers into engine key codes through a lookup table that is built on the
 * first call and only read afterwards. Irregular keys come from a list of pairs, while digits,
 * letters and function keys are filled in as runs. Entries that nothing sets stay KEY_NONE.
 */
#include "engine/input/GlfwKeyCodes.h"

#include <GLFW/glfw3.h>

#include <array>
#include <utility>

namespace engine {

namespace {

using KeyCode = EventKeyboard::KeyCode;

// Steps through enum values by their number, so it gives the right code only where the engine's
// codes follow each other without gaps.
KeyCode offset(KeyCode first, int steps) {
    return static_cast<KeyCode>(static_cast<int>(first) + steps);
}

// The array is indexed directly by GLFW key number, hence the size GLFW_KEY_LAST + 1. It is filled
// with KEY_NONE first, because a value-initialised entry would hold the code numbered 0 whatever
// that code means.
std::array<KeyCode, GLFW_KEY_LAST + 1> buildTable() {
    std::array<KeyCode, GLFW_KEY_LAST + 1> table{};
    table.fill(KeyCode::KEY_NONE);
    const std::pair<int, KeyCode> rows[] = {
        {GLFW_KEY_SPACE, KeyCode::KEY_SPACE},
        {GLFW_KEY_APOSTROPHE, KeyCode::KEY_APOSTROPHE},
        {GLFW_KEY_COMMA, KeyCode::KEY_COMMA},
        {GLFW_KEY_MINUS, KeyCode::KEY_MINUS},
        {GLFW_KEY_PERIOD, KeyCode::KEY_PERIOD},
        {GLFW_KEY_SLASH, KeyCode::KEY_SLASH},
        {GLFW_KEY_SEMICOLON, KeyCode::KEY_SEMICOLON},
        {GLFW_KEY_EQUAL, KeyCode::KEY_EQUAL},
        {GLFW_KEY_LEFT_BRACKET, KeyCode::KEY_LEFT_BRACKET},
        {GLFW_KEY_BACKSLASH, KeyCode::KEY_BACK_SLASH},
        {GLFW_KEY_RIGHT_BRACKET, KeyCode::KEY_RIGHT_BRACKET},
        {GLFW_KEY_GRAVE_ACCENT, KeyCode::KEY_GRAVE},
        {GLFW_KEY_ESCAPE, KeyCode::KEY_ESCAPE},
        {GLFW_KEY_ENTER, KeyCode::KEY_ENTER},
        {GLFW_KEY_TAB, KeyCode::KEY_TAB},
        {GLFW_KEY_BACKSPACE, KeyCode::KEY_BACKSPACE},
        {GLFW_KEY_INSERT, KeyCode::KEY_INSERT},
        {GLFW_KEY_DELETE, KeyCode::KEY_DELETE},
        {GLFW_KEY_RIGHT, KeyCode::KEY_RIGHT_ARROW},
        {GLFW_KEY_LEFT, KeyCode::KEY_LEFT_ARROW},
        {GLFW_KEY_DOWN, KeyCode::KEY_DOWN_ARROW},
        {GLFW_KEY_UP, KeyCode::KEY_UP_ARROW},
        {GLFW_KEY_PAGE_UP, KeyCode::KEY_PG_UP},
        {GLFW_KEY_PAGE_DOWN, KeyCode::KEY_PG_DOWN},
        {GLFW_KEY_HOME, KeyCode::KEY_HOME},
        {GLFW_KEY_END, KeyCode::KEY_END},
        {GLFW_KEY_CAPS_LOCK, KeyCode::KEY_CAPS_LOCK},
        {GLFW_KEY_SCROLL_LOCK, KeyCode::KEY_SCROLL_LOCK},
        {GLFW_KEY_NUM_LOCK, KeyCode::KEY_NUM_LOCK},
        {GLFW_KEY_PRINT_SCREEN, KeyCode::KEY_PRINT},
        {GLFW_KEY_PAUSE, KeyCode::KEY_PAUSE},
        {GLFW_KEY_KP_DECIMAL, KeyCode::KEY_PERIOD},
        {GLFW_KEY_KP_DIVIDE, KeyCode::KEY_KP_DIVIDE},
        {GLFW_KEY_KP_MULTIPLY, KeyCode::KEY_KP_MULTIPLY},
        {GLFW_KEY_KP_SUBTRACT, KeyCode::KEY_KP_MINUS},
        {GLFW_KEY_KP_ADD, KeyCode::KEY_KP_PLUS},
        {GLFW_KEY_KP_ENTER, KeyCode::KEY_KP_ENTER},
        {GLFW_KEY_KP_EQUAL, KeyCode::KEY_EQUAL},
        {GLFW_KEY_LEFT_SHIFT, KeyCode::KEY_LEFT_SHIFT},
        {GLFW_KEY_LEFT_CONTROL, KeyCode::KEY_LEFT_CTRL},
        {GLFW_KEY_LEFT_ALT, KeyCode::KEY_LEFT_ALT},
        {GLFW_KEY_LEFT_SUPER, KeyCode::KEY_HYPER},
        {GLFW_KEY_RIGHT_SHIFT, KeyCode::KEY_RIGHT_SHIFT},
        {GLFW_KEY_RIGHT_CONTROL, KeyCode::KEY_RIGHT_CTRL},
        {GLFW_KEY_RIGHT_ALT, KeyCode::KEY_RIGHT_ALT},
        {GLFW_KEY_RIGHT_SUPER, KeyCode::KEY_HYPER},
        {GLFW_KEY_MENU, KeyCode::KEY_MENU},
    };
    // Several GLFW keys may share one code, as the keypad decimal and the period key do, so the
    // table cannot be inverted.
    for (const auto& [glfwKey, code] : rows) table[glfwKey] = code;
    for (int i = 0; i <= 9; ++i) {
        // Both digit rows land on the same codes: GLFW_KEY_3 and GLFW_KEY_KP_3 each give KEY_0 +
        // 3.
        table[GLFW_KEY_0 + i] = offset(KeyCode::KEY_0, i);
        table[GLFW_KEY_KP_0 + i] = offset(KeyCode::KEY_0, i);
    }
    // GLFW numbers its letters in alphabetical order, so GLFW_KEY_C is GLFW_KEY_A + 2 and gets
    // KEY_A + 2.
    for (int i = 0; i < 26; ++i) table[GLFW_KEY_A + i] = offset(KeyCode::KEY_A, i);
    // Stops at F12; the higher function keys keep KEY_NONE.
    for (int i = 0; i < 12; ++i) table[GLFW_KEY_F1 + i] = offset(KeyCode::KEY_F1, i);
    return table;
}

}  // namespace

EventKeyboard::KeyCode GlfwKeyCodes::toKeyCode(int glfwKey) {
    // A function-local static is initialised once, on the first call.
    static const auto table = buildTable();
    // GLFW_KEY_UNKNOWN is -1, so this test must come before the array access.
    if (glfwKey < 0 || glfwKey > GLFW_KEY_LAST) return KeyCode::KEY_NONE;
    return table[static_cast<size_t>(glfwKey)];
}

}  // namespace engine
