/*
 * Pins the numeric value of the KeyCode enumerators and the translation from GLFW keys to them.
 * The first tests compare enumerators with literal numbers, so inserting or reordering an
 * enumerator fails here instead of silently changing what a stored number means. The last test
 * runs GlfwKeyCodes::toKeyCode over a table of GLFW keys and then over the remaining integers
 * around and between them, which must give KEY_NONE. The two halves meet in the W, A, S, D checks,
 * where a translated key is folded from its small letter to its capital.
 */
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/EventKeyboard.h"
#include "engine/input/GlfwKeyCodes.h"

using engine::EventKeyboard;
using engine::GlfwKeyCodes;
using KeyCode = EventKeyboard::KeyCode;

namespace {

// Comparing plain integers lets a failed check print the two numbers, which is what these tests
// are about.
int num(KeyCode code) {
    return static_cast<int>(code);
}

}  // namespace

// Project and settings files store key codes (+ 32): every number is fixed.
TEST(KeyCodeNumbers, SingleKeysKeepTheirStoredNumbers) {
    // Some names share a number: KEY_BACK is KEY_ESCAPE (6), and the plain KEY_SHIFT, KEY_CTRL and
    // KEY_ALT equal their left-hand keys (12, 14, 16). The numbers left out here, 47 to 58, 76 to
    // 85, 93 to 118 and 124 to 149, are the function keys, digits, capitals and small letters,
    // which RangesAreContiguous checks. Together the two tests cover 0 to 165 without a hole, so a
    // new code needs a row here or a place in a range there.
    const std::vector<std::pair<KeyCode, int>> rows = {
        {KeyCode::KEY_NONE, 0},
        {KeyCode::KEY_PAUSE, 1},
        {KeyCode::KEY_SCROLL_LOCK, 2},
        {KeyCode::KEY_PRINT, 3},
        {KeyCode::KEY_SYSREQ, 4},
        {KeyCode::KEY_BREAK, 5},
        {KeyCode::KEY_ESCAPE, 6},
        {KeyCode::KEY_BACK, 6},
        {KeyCode::KEY_BACKSPACE, 7},
        {KeyCode::KEY_TAB, 8},
        {KeyCode::KEY_BACK_TAB, 9},
        {KeyCode::KEY_RETURN, 10},
        {KeyCode::KEY_CAPS_LOCK, 11},
        {KeyCode::KEY_SHIFT, 12},
        {KeyCode::KEY_LEFT_SHIFT, 12},
        {KeyCode::KEY_RIGHT_SHIFT, 13},
        {KeyCode::KEY_CTRL, 14},
        {KeyCode::KEY_LEFT_CTRL, 14},
        {KeyCode::KEY_RIGHT_CTRL, 15},
        {KeyCode::KEY_ALT, 16},
        {KeyCode::KEY_LEFT_ALT, 16},
        {KeyCode::KEY_RIGHT_ALT, 17},
        {KeyCode::KEY_MENU, 18},
        {KeyCode::KEY_HYPER, 19},
        {KeyCode::KEY_INSERT, 20},
        {KeyCode::KEY_HOME, 21},
        {KeyCode::KEY_PG_UP, 22},
        {KeyCode::KEY_DELETE, 23},
        {KeyCode::KEY_END, 24},
        {KeyCode::KEY_PG_DOWN, 25},
        {KeyCode::KEY_LEFT_ARROW, 26},
        {KeyCode::KEY_RIGHT_ARROW, 27},
        {KeyCode::KEY_UP_ARROW, 28},
        {KeyCode::KEY_DOWN_ARROW, 29},
        {KeyCode::KEY_NUM_LOCK, 30},
        {KeyCode::KEY_KP_PLUS, 31},
        {KeyCode::KEY_KP_MINUS, 32},
        {KeyCode::KEY_KP_MULTIPLY, 33},
        {KeyCode::KEY_KP_DIVIDE, 34},
        {KeyCode::KEY_KP_ENTER, 35},
        {KeyCode::KEY_KP_HOME, 36},
        {KeyCode::KEY_KP_UP, 37},
        {KeyCode::KEY_KP_PG_UP, 38},
        {KeyCode::KEY_KP_LEFT, 39},
        {KeyCode::KEY_KP_FIVE, 40},
        {KeyCode::KEY_KP_RIGHT, 41},
        {KeyCode::KEY_KP_END, 42},
        {KeyCode::KEY_KP_DOWN, 43},
        {KeyCode::KEY_KP_PG_DOWN, 44},
        {KeyCode::KEY_KP_INSERT, 45},
        {KeyCode::KEY_KP_DELETE, 46},
        {KeyCode::KEY_SPACE, 59},
        {KeyCode::KEY_EXCLAM, 60},
        {KeyCode::KEY_QUOTE, 61},
        {KeyCode::KEY_NUMBER, 62},
        {KeyCode::KEY_DOLLAR, 63},
        {KeyCode::KEY_PERCENT, 64},
        {KeyCode::KEY_CIRCUMFLEX, 65},
        {KeyCode::KEY_AMPERSAND, 66},
        {KeyCode::KEY_APOSTROPHE, 67},
        {KeyCode::KEY_LEFT_PARENTHESIS, 68},
        {KeyCode::KEY_RIGHT_PARENTHESIS, 69},
        {KeyCode::KEY_ASTERISK, 70},
        {KeyCode::KEY_PLUS, 71},
        {KeyCode::KEY_COMMA, 72},
        {KeyCode::KEY_MINUS, 73},
        {KeyCode::KEY_PERIOD, 74},
        {KeyCode::KEY_SLASH, 75},
        {KeyCode::KEY_COLON, 86},
        {KeyCode::KEY_SEMICOLON, 87},
        {KeyCode::KEY_LESS_THAN, 88},
        {KeyCode::KEY_EQUAL, 89},
        {KeyCode::KEY_GREATER_THAN, 90},
        {KeyCode::KEY_QUESTION, 91},
        {KeyCode::KEY_AT, 92},
        {KeyCode::KEY_LEFT_BRACKET, 119},
        {KeyCode::KEY_BACK_SLASH, 120},
        {KeyCode::KEY_RIGHT_BRACKET, 121},
        {KeyCode::KEY_UNDERSCORE, 122},
        {KeyCode::KEY_GRAVE, 123},
        {KeyCode::KEY_LEFT_BRACE, 150},
        {KeyCode::KEY_BAR, 151},
        {KeyCode::KEY_RIGHT_BRACE, 152},
        {KeyCode::KEY_TILDE, 153},
        {KeyCode::KEY_EURO, 154},
        {KeyCode::KEY_POUND, 155},
        {KeyCode::KEY_YEN, 156},
        {KeyCode::KEY_MIDDLE_DOT, 157},
        {KeyCode::KEY_SEARCH, 158},
        {KeyCode::KEY_DPAD_LEFT, 159},
        {KeyCode::KEY_DPAD_RIGHT, 160},
        {KeyCode::KEY_DPAD_UP, 161},
        {KeyCode::KEY_DPAD_DOWN, 162},
        {KeyCode::KEY_DPAD_CENTER, 163},
        {KeyCode::KEY_ENTER, 164},
        {KeyCode::KEY_PLAY, 165},
    };
    // The message gives only the expected number, so find the failing row by it. For 6, 12, 14 and
    // 16 two rows match, because those codes have two names.
    for (const auto& [code, number] : rows) EXPECT_EQ(num(code), number) << "expected " << number;
}

// Code that computes a key from an offset, such as a digit from 76 plus its value, depends on
// these blocks having no gaps and keeping their order. The enumerators are written out one by one
// so that a swapped pair is caught, which checking only the first and last of a block would miss.
TEST(KeyCodeNumbers, RangesAreContiguous) {
    const KeyCode functionKeys[] = {KeyCode::KEY_F1, KeyCode::KEY_F2,  KeyCode::KEY_F3,  KeyCode::KEY_F4,
                                    KeyCode::KEY_F5, KeyCode::KEY_F6,  KeyCode::KEY_F7,  KeyCode::KEY_F8,
                                    KeyCode::KEY_F9, KeyCode::KEY_F10, KeyCode::KEY_F11, KeyCode::KEY_F12};
    // The index starts at 0 while the key names start at 1, so F5 is index 4 and must be 47 + 4 =
    // 51.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(num(functionKeys[i]), 47 + i) << "F" << i + 1;
    const KeyCode digits[] = {KeyCode::KEY_0, KeyCode::KEY_1, KeyCode::KEY_2, KeyCode::KEY_3, KeyCode::KEY_4,
                              KeyCode::KEY_5, KeyCode::KEY_6, KeyCode::KEY_7, KeyCode::KEY_8, KeyCode::KEY_9};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(num(digits[i]), 76 + i) << "digit " << i;
    // The capitals and the small letters are separate codes, not one key with a shift state. Both
    // arrays must list the letters in alphabetical order, since the loop below pairs them by
    // index.
    const KeyCode capitals[] = {
        KeyCode::KEY_CAPITAL_A, KeyCode::KEY_CAPITAL_B, KeyCode::KEY_CAPITAL_C, KeyCode::KEY_CAPITAL_D,
        KeyCode::KEY_CAPITAL_E, KeyCode::KEY_CAPITAL_F, KeyCode::KEY_CAPITAL_G, KeyCode::KEY_CAPITAL_H,
        KeyCode::KEY_CAPITAL_I, KeyCode::KEY_CAPITAL_J, KeyCode::KEY_CAPITAL_K, KeyCode::KEY_CAPITAL_L,
        KeyCode::KEY_CAPITAL_M, KeyCode::KEY_CAPITAL_N, KeyCode::KEY_CAPITAL_O, KeyCode::KEY_CAPITAL_P,
        KeyCode::KEY_CAPITAL_Q, KeyCode::KEY_CAPITAL_R, KeyCode::KEY_CAPITAL_S, KeyCode::KEY_CAPITAL_T,
        KeyCode::KEY_CAPITAL_U, KeyCode::KEY_CAPITAL_V, KeyCode::KEY_CAPITAL_W, KeyCode::KEY_CAPITAL_X,
        KeyCode::KEY_CAPITAL_Y, KeyCode::KEY_CAPITAL_Z};
    const KeyCode letters[] = {KeyCode::KEY_A, KeyCode::KEY_B, KeyCode::KEY_C, KeyCode::KEY_D, KeyCode::KEY_E,
                               KeyCode::KEY_F, KeyCode::KEY_G, KeyCode::KEY_H, KeyCode::KEY_I, KeyCode::KEY_J,
                               KeyCode::KEY_K, KeyCode::KEY_L, KeyCode::KEY_M, KeyCode::KEY_N, KeyCode::KEY_O,
                               KeyCode::KEY_P, KeyCode::KEY_Q, KeyCode::KEY_R, KeyCode::KEY_S, KeyCode::KEY_T,
                               KeyCode::KEY_U, KeyCode::KEY_V, KeyCode::KEY_W, KeyCode::KEY_X, KeyCode::KEY_Y,
                               KeyCode::KEY_Z};
    // For the letter C the index is 2: the capital must be 93 + 2 = 95, the small letter 124 + 2 =
    // 126, and 126 - 31 gives 95 again.
    for (int i = 0; i < 26; ++i) {
        EXPECT_EQ(num(capitals[i]), 93 + i) << char('A' + i);
        // The small letter is 31 above its capital (the game folds them).
        EXPECT_EQ(num(letters[i]), 124 + i) << char('a' + i);
        EXPECT_EQ(num(letters[i]) - 31, num(capitals[i])) << char('a' + i);
    }
    // The count is one more than the highest code, KEY_PLAY at 165, so an array of this size can
    // be indexed by any code. Adding a code at the end changes this number as well.
    EXPECT_EQ(EventKeyboard::KEY_CODE_COUNT, 166);
}

// The codes other parts of the player rely on by number.
TEST(KeyCodeNumbers, CodesThePlayerReservesByNumber) {
    EXPECT_EQ(num(KeyCode::KEY_ESCAPE), 6);  // full-screen toggle
    // This is not what the main Enter key delivers: GLFW_KEY_ENTER translates to KEY_ENTER (164)
    // and the keypad one to KEY_KP_ENTER (35), as the table in the last test shows.
    EXPECT_EQ(num(KeyCode::KEY_RETURN), 10);
    EXPECT_EQ(num(KeyCode::KEY_LEFT_ARROW), 26);   // reserved "Left"
    EXPECT_EQ(num(KeyCode::KEY_RIGHT_ARROW), 27);  // reserved "Right"
    EXPECT_EQ(num(KeyCode::KEY_UP_ARROW), 28);     // reserved "Up"
    EXPECT_EQ(num(KeyCode::KEY_DOWN_ARROW), 29);   // reserved "Down"
    EXPECT_EQ(num(KeyCode::KEY_F1), 47);           // menu bar
    EXPECT_EQ(num(KeyCode::KEY_F5), 51);           // restart
    EXPECT_EQ(num(KeyCode::KEY_PLUS), 71);         // more worker threads
    EXPECT_EQ(num(KeyCode::KEY_MINUS), 73);        // fewer worker threads
    // The reserved letters are capitals, while the translation from GLFW yields small letters. A
    // comparison with these numbers therefore works only after the subtraction of 31 checked
    // below.
    EXPECT_EQ(num(KeyCode::KEY_CAPITAL_W), 115);   // reserved "W"
    EXPECT_EQ(num(KeyCode::KEY_CAPITAL_A), 93);    // reserved "A"
    EXPECT_EQ(num(KeyCode::KEY_CAPITAL_S), 111);   // reserved "S"
    EXPECT_EQ(num(KeyCode::KEY_CAPITAL_D), 96);    // reserved "D"
    // What the W, A, S, D keys deliver folds onto those reserved codes.
    EXPECT_EQ(num(GlfwKeyCodes::toKeyCode(GLFW_KEY_W)) - 31, 115);
    // GLFW_KEY_A translates to KEY_A, 124, and 124 - 31 = 93, the number of KEY_CAPITAL_A.
    EXPECT_EQ(num(GlfwKeyCodes::toKeyCode(GLFW_KEY_A)) - 31, 93);
    EXPECT_EQ(num(GlfwKeyCodes::toKeyCode(GLFW_KEY_S)) - 31, 111);
    EXPECT_EQ(num(GlfwKeyCodes::toKeyCode(GLFW_KEY_D)) - 31, 96);
}

// Every GLFW key, one row each; keys without a row give KEY_NONE.
TEST(GlfwKeyCodes, EveryGlfwKeyMapsToItsCode) {
    // Several GLFW keys share one code, so the translation can't be reversed. Keypad digits give
    // the same codes as the top row (76 to 85), keypad decimal gives the period (74), keypad equal
    // gives 89, and both super keys give 19. The keypad operators and keypad Enter do keep codes
    // of their own, 31 to 35. Letters give the small-letter codes whatever the shift state,
    // because GLFW reports keys and not characters. A row with 0 means that GLFW names the key but
    // it has no code.
    const std::vector<std::pair<int, int>> rows = {
        {GLFW_KEY_SPACE, 59},
        {GLFW_KEY_APOSTROPHE, 67},
        {GLFW_KEY_COMMA, 72},
        {GLFW_KEY_MINUS, 73},
        {GLFW_KEY_PERIOD, 74},
        {GLFW_KEY_SLASH, 75},
        {GLFW_KEY_0, 76},
        {GLFW_KEY_1, 77},
        {GLFW_KEY_2, 78},
        {GLFW_KEY_3, 79},
        {GLFW_KEY_4, 80},
        {GLFW_KEY_5, 81},
        {GLFW_KEY_6, 82},
        {GLFW_KEY_7, 83},
        {GLFW_KEY_8, 84},
        {GLFW_KEY_9, 85},
        {GLFW_KEY_SEMICOLON, 87},
        {GLFW_KEY_EQUAL, 89},
        {GLFW_KEY_A, 124},
        {GLFW_KEY_B, 125},
        {GLFW_KEY_C, 126},
        {GLFW_KEY_D, 127},
        {GLFW_KEY_E, 128},
        {GLFW_KEY_F, 129},
        {GLFW_KEY_G, 130},
        {GLFW_KEY_H, 131},
        {GLFW_KEY_I, 132},
        {GLFW_KEY_J, 133},
        {GLFW_KEY_K, 134},
        {GLFW_KEY_L, 135},
        {GLFW_KEY_M, 136},
        {GLFW_KEY_N, 137},
        {GLFW_KEY_O, 138},
        {GLFW_KEY_P, 139},
        {GLFW_KEY_Q, 140},
        {GLFW_KEY_R, 141},
        {GLFW_KEY_S, 142},
        {GLFW_KEY_T, 143},
        {GLFW_KEY_U, 144},
        {GLFW_KEY_V, 145},
        {GLFW_KEY_W, 146},
        {GLFW_KEY_X, 147},
        {GLFW_KEY_Y, 148},
        {GLFW_KEY_Z, 149},
        {GLFW_KEY_LEFT_BRACKET, 119},
        {GLFW_KEY_BACKSLASH, 120},
        {GLFW_KEY_RIGHT_BRACKET, 121},
        {GLFW_KEY_GRAVE_ACCENT, 123},
        {GLFW_KEY_WORLD_1, 0},
        {GLFW_KEY_WORLD_2, 0},
        {GLFW_KEY_ESCAPE, 6},
        {GLFW_KEY_ENTER, 164},
        {GLFW_KEY_TAB, 8},
        {GLFW_KEY_BACKSPACE, 7},
        {GLFW_KEY_INSERT, 20},
        {GLFW_KEY_DELETE, 23},
        {GLFW_KEY_RIGHT, 27},
        {GLFW_KEY_LEFT, 26},
        {GLFW_KEY_DOWN, 29},
        {GLFW_KEY_UP, 28},
        {GLFW_KEY_PAGE_UP, 22},
        {GLFW_KEY_PAGE_DOWN, 25},
        {GLFW_KEY_HOME, 21},
        {GLFW_KEY_END, 24},
        {GLFW_KEY_CAPS_LOCK, 11},
        {GLFW_KEY_SCROLL_LOCK, 2},
        {GLFW_KEY_NUM_LOCK, 30},
        {GLFW_KEY_PRINT_SCREEN, 3},
        {GLFW_KEY_PAUSE, 1},
        {GLFW_KEY_F1, 47},
        {GLFW_KEY_F2, 48},
        {GLFW_KEY_F3, 49},
        {GLFW_KEY_F4, 50},
        {GLFW_KEY_F5, 51},
        {GLFW_KEY_F6, 52},
        {GLFW_KEY_F7, 53},
        {GLFW_KEY_F8, 54},
        {GLFW_KEY_F9, 55},
        {GLFW_KEY_F10, 56},
        {GLFW_KEY_F11, 57},
        {GLFW_KEY_F12, 58},
        {GLFW_KEY_F13, 0},
        {GLFW_KEY_F14, 0},
        {GLFW_KEY_F15, 0},
        {GLFW_KEY_F16, 0},
        {GLFW_KEY_F17, 0},
        {GLFW_KEY_F18, 0},
        {GLFW_KEY_F19, 0},
        {GLFW_KEY_F20, 0},
        {GLFW_KEY_F21, 0},
        {GLFW_KEY_F22, 0},
        {GLFW_KEY_F23, 0},
        {GLFW_KEY_F24, 0},
        {GLFW_KEY_F25, 0},
        {GLFW_KEY_KP_0, 76},
        {GLFW_KEY_KP_1, 77},
        {GLFW_KEY_KP_2, 78},
        {GLFW_KEY_KP_3, 79},
        {GLFW_KEY_KP_4, 80},
        {GLFW_KEY_KP_5, 81},
        {GLFW_KEY_KP_6, 82},
        {GLFW_KEY_KP_7, 83},
        {GLFW_KEY_KP_8, 84},
        {GLFW_KEY_KP_9, 85},
        {GLFW_KEY_KP_DECIMAL, 74},
        {GLFW_KEY_KP_DIVIDE, 34},
        {GLFW_KEY_KP_MULTIPLY, 33},
        {GLFW_KEY_KP_SUBTRACT, 32},
        {GLFW_KEY_KP_ADD, 31},
        {GLFW_KEY_KP_ENTER, 35},
        {GLFW_KEY_KP_EQUAL, 89},
        {GLFW_KEY_LEFT_SHIFT, 12},
        {GLFW_KEY_LEFT_CONTROL, 14},
        {GLFW_KEY_LEFT_ALT, 16},
        {GLFW_KEY_LEFT_SUPER, 19},
        {GLFW_KEY_RIGHT_SHIFT, 13},
        {GLFW_KEY_RIGHT_CONTROL, 15},
        {GLFW_KEY_RIGHT_ALT, 17},
        {GLFW_KEY_RIGHT_SUPER, 19},
        {GLFW_KEY_MENU, 18},
    };
    // Remembers which keys have a row, so that the second loop tests only the others. Rows that
    // expect 0 are listed too and are checked by the first loop.
    std::set<int> listed;
    for (const auto& [glfwKey, code] : rows) {
        EXPECT_EQ(num(GlfwKeyCodes::toKeyCode(glfwKey)), code) << "GLFW key " << glfwKey;
        listed.insert(glfwKey);
    }
    // Every other value (gaps in GLFW's numbering, unknown and out-of-range
    // keys) has no code.
    for (int glfwKey = -2; glfwKey <= GLFW_KEY_LAST + 2; ++glfwKey) {
        // The range runs from below GLFW_KEY_UNKNOWN (-1) to two past the last key, so it takes in
        // negative and too large values as well as the gaps. Giving a code to a key that has no
        // row makes the check below fail until the row is added.
        if (listed.count(glfwKey)) continue;
        EXPECT_EQ(GlfwKeyCodes::toKeyCode(glfwKey), KeyCode::KEY_NONE) << "GLFW key " << glfwKey;
    }
}
