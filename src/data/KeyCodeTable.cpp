/*
 * Translates input numbers between the form the project files hold and the form the runtime uses.
 * One constant table pairs engine key codes with editor key codes, and both directions scan it
 * from the top and stop at the first row that fits. Several rows share a code on one side, so row
 * order decides the result, and a compile-time check guards that order. Numbers below the key
 * offset, and keys the table cannot translate, pass through unchanged. Nothing here is modified at
 * run time.
 */
#include "data/KeyCodeTable.h"

#include <array>

namespace zerv::data {
namespace {

using Key = engine::EventKeyboard::KeyCode;

// Engine key, editor key. Keypad +, -, * and / have no editor key and no row.
constexpr std::array<KeyCodeTable::Row, 162> ROWS = {{
    {Key::KEY_PAUSE, 0x01000008},
    {Key::KEY_SCROLL_LOCK, 0x01000026},
    {Key::KEY_PRINT, 0x01000009},
    {Key::KEY_SYSREQ, 0x0100000A},
    {Key::KEY_BREAK, 0x01020001},
    {Key::KEY_ESCAPE, 0x01000000},
    {Key::KEY_ESCAPE, 0x01000061},
    {Key::KEY_BACKSPACE, 0x01000003},
    {Key::KEY_TAB, 0x01000001},
    {Key::KEY_BACK_TAB, 0x01000002},
    {Key::KEY_RETURN, 0x01000004},
    {Key::KEY_CAPS_LOCK, 0x01000024},
    {Key::KEY_SHIFT, 0x01000020},
    {Key::KEY_RIGHT_SHIFT, 0x01000020},
    {Key::KEY_CTRL, 0x01000021},
    {Key::KEY_RIGHT_CTRL, 0x01000021},
    {Key::KEY_ALT, 0x01000023},
    {Key::KEY_RIGHT_ALT, 0x01000023},
    {Key::KEY_MENU, 0x01000055},
    {Key::KEY_HYPER, 0x01000022},
    {Key::KEY_INSERT, 0x01000006},
    {Key::KEY_HOME, 0x01000010},
    {Key::KEY_PG_UP, 0x01000016},
    {Key::KEY_DELETE, 0x01000007},
    {Key::KEY_END, 0x01000011},
    {Key::KEY_PG_DOWN, 0x01000017},
    {Key::KEY_LEFT_ARROW, 0x01000012},
    {Key::KEY_RIGHT_ARROW, 0x01000014},
    {Key::KEY_UP_ARROW, 0x01000013},
    {Key::KEY_DOWN_ARROW, 0x01000015},
    {Key::KEY_NUM_LOCK, 0x01000025},
    {Key::KEY_KP_ENTER, 0x01000005},
    {Key::KEY_KP_HOME, 0x01000010},
    {Key::KEY_KP_UP, 0x01000013},
    {Key::KEY_KP_PG_UP, 0x01000016},
    {Key::KEY_KP_LEFT, 0x01000012},
    {Key::KEY_KP_FIVE, 0x0100000B},
    {Key::KEY_KP_RIGHT, 0x01000014},
    {Key::KEY_KP_END, 0x01000011},
    {Key::KEY_KP_DOWN, 0x01000015},
    {Key::KEY_KP_PG_DOWN, 0x01000017},
    {Key::KEY_KP_INSERT, 0x01000006},
    {Key::KEY_KP_DELETE, 0x01000007},
    {Key::KEY_F1, 0x01000030},
    {Key::KEY_F2, 0x01000031},
    {Key::KEY_F3, 0x01000032},
    {Key::KEY_F4, 0x01000033},
    {Key::KEY_F5, 0x01000034},
    {Key::KEY_F6, 0x01000035},
    {Key::KEY_F7, 0x01000036},
    {Key::KEY_F8, 0x01000037},
    {Key::KEY_F9, 0x01000038},
    {Key::KEY_F10, 0x01000039},
    {Key::KEY_F11, 0x0100003A},
    {Key::KEY_F12, 0x0100003B},
    {Key::KEY_SPACE, 0x20},
    {Key::KEY_EXCLAM, 0x21},
    {Key::KEY_QUOTE, 0x22},
    {Key::KEY_NUMBER, 0x23},
    {Key::KEY_DOLLAR, 0x24},
    {Key::KEY_PERCENT, 0x25},
    {Key::KEY_CIRCUMFLEX, 0x5E},
    {Key::KEY_AMPERSAND, 0x26},
    {Key::KEY_APOSTROPHE, 0x27},
    {Key::KEY_LEFT_PARENTHESIS, 0x28},
    {Key::KEY_RIGHT_PARENTHESIS, 0x29},
    {Key::KEY_ASTERISK, 0x2A},
    {Key::KEY_PLUS, 0x2B},
    {Key::KEY_COMMA, 0x2C},
    {Key::KEY_MINUS, 0x2D},
    {Key::KEY_PERIOD, 0x2E},
    {Key::KEY_SLASH, 0x2F},
    {Key::KEY_0, 0x30},
    {Key::KEY_1, 0x31},
    {Key::KEY_2, 0x32},
    {Key::KEY_3, 0x33},
    {Key::KEY_4, 0x34},
    {Key::KEY_5, 0x35},
    {Key::KEY_6, 0x36},
    {Key::KEY_7, 0x37},
    {Key::KEY_8, 0x38},
    {Key::KEY_9, 0x39},
    {Key::KEY_COLON, 0x3A},
    {Key::KEY_SEMICOLON, 0x3B},
    {Key::KEY_LESS_THAN, 0x3C},
    {Key::KEY_EQUAL, 0x3D},
    {Key::KEY_GREATER_THAN, 0x3E},
    {Key::KEY_QUESTION, 0x3F},
    {Key::KEY_AT, 0x40},
    {Key::KEY_CAPITAL_A, 0x41},
    {Key::KEY_CAPITAL_B, 0x42},
    {Key::KEY_CAPITAL_C, 0x43},
    {Key::KEY_CAPITAL_D, 0x44},
    {Key::KEY_CAPITAL_E, 0x45},
    {Key::KEY_CAPITAL_F, 0x46},
    {Key::KEY_CAPITAL_G, 0x47},
    {Key::KEY_CAPITAL_H, 0x48},
    {Key::KEY_CAPITAL_I, 0x49},
    {Key::KEY_CAPITAL_J, 0x4A},
    {Key::KEY_CAPITAL_K, 0x4B},
    {Key::KEY_CAPITAL_L, 0x4C},
    {Key::KEY_CAPITAL_M, 0x4D},
    {Key::KEY_CAPITAL_N, 0x4E},
    {Key::KEY_CAPITAL_O, 0x4F},
    {Key::KEY_CAPITAL_P, 0x50},
    {Key::KEY_CAPITAL_Q, 0x51},
    {Key::KEY_CAPITAL_R, 0x52},
    {Key::KEY_CAPITAL_S, 0x53},
    {Key::KEY_CAPITAL_T, 0x54},
    {Key::KEY_CAPITAL_U, 0x55},
    {Key::KEY_CAPITAL_V, 0x56},
    {Key::KEY_CAPITAL_W, 0x57},
    {Key::KEY_CAPITAL_X, 0x58},
    {Key::KEY_CAPITAL_Y, 0x59},
    {Key::KEY_CAPITAL_Z, 0x5A},
    {Key::KEY_LEFT_BRACKET, 0x5B},
    {Key::KEY_BACK_SLASH, 0x5C},
    {Key::KEY_RIGHT_BRACKET, 0x5D},
    {Key::KEY_UNDERSCORE, 0x5F},
    {Key::KEY_GRAVE, 0x60},
    {Key::KEY_A, 0x41},
    {Key::KEY_B, 0x42},
    {Key::KEY_C, 0x43},
    {Key::KEY_D, 0x44},
    {Key::KEY_E, 0x45},
    {Key::KEY_F, 0x46},
    {Key::KEY_G, 0x47},
    {Key::KEY_H, 0x48},
    {Key::KEY_I, 0x49},
    {Key::KEY_J, 0x4A},
    {Key::KEY_K, 0x4B},
    {Key::KEY_L, 0x4C},
    {Key::KEY_M, 0x4D},
    {Key::KEY_N, 0x4E},
    {Key::KEY_O, 0x4F},
    {Key::KEY_P, 0x50},
    {Key::KEY_Q, 0x51},
    {Key::KEY_R, 0x52},
    {Key::KEY_S, 0x53},
    {Key::KEY_T, 0x54},
    {Key::KEY_U, 0x55},
    {Key::KEY_V, 0x56},
    {Key::KEY_W, 0x57},
    {Key::KEY_X, 0x58},
    {Key::KEY_Y, 0x59},
    {Key::KEY_Z, 0x5A},
    {Key::KEY_LEFT_BRACE, 0x7B},
    {Key::KEY_BAR, 0x7C},
    {Key::KEY_RIGHT_BRACE, 0x7D},
    {Key::KEY_TILDE, 0x7E},
    {Key::KEY_EURO, -1},
    {Key::KEY_POUND, -1},
    {Key::KEY_YEN, 0xA5},
    {Key::KEY_MIDDLE_DOT, -1},
    {Key::KEY_SEARCH, 0x01000092},
    {Key::KEY_DPAD_LEFT, -1},
    {Key::KEY_DPAD_RIGHT, -1},
    {Key::KEY_DPAD_UP, -1},
    {Key::KEY_DPAD_DOWN, -1},
    {Key::KEY_DPAD_CENTER, -1},
    {Key::KEY_ENTER, 0x01000005},
    {Key::KEY_PLAY, 0x01020005},
}};

// Compares each row with the one before it, at compile time only. Equal neighbours pass, which the
// table needs because KEY_ESCAPE has two rows.
constexpr bool isAscending() {
    for (size_t i = 1; i < ROWS.size(); ++i) {
        if (static_cast<int>(ROWS[i].engine) < static_cast<int>(ROWS[i - 1].engine)) return false;
    }
    return true;
}
// Order matters where keys share an editor code: 0x41 stands for both KEY_CAPITAL_A and KEY_A, and
// the capital is found because its row comes first. The check cannot see the order of rows with
// equal engine codes. Swapping the two KEY_ESCAPE rows would still compile, but Escape would then
// be written as 0x01000061.
static_assert(isAscending(), "key rows must stay in ascending engine order: the first match wins");

// Keys are stored as their code plus this offset, in both forms, so 32 is the lowest number that
// means a key.
constexpr int KEY_OFFSET = 32;

}  // namespace

// The span views the constant table without copying it, so it stays valid for the whole run.
std::span<const KeyCodeTable::Row> KeyCodeTable::rows() {
    return ROWS;
}

// Takes the offset off, looks the rest up as an editor key and puts the offset back on the engine
// code. For example, 97 gives 97 - 32 = 65 = 0x41, and the result is KEY_CAPITAL_A + 32.
int KeyCodeTable::toRuntime(int pcInput) {
    if (pcInput < KEY_OFFSET) return pcInput;
    for (const Row& row : ROWS) {
        // Rows holding -1 have no editor key and can never be the answer here.
        if (row.file >= 0 && row.file == pcInput - KEY_OFFSET)
            return static_cast<int>(row.engine) + KEY_OFFSET;
    }
    // An editor key without a row keeps its number instead of becoming some default input.
    return pcInput;
}

// The reverse lookup, by engine code. It does not always undo toRuntime: KEY_RIGHT_SHIFT is
// written as 0x01000020 + 32, which reads back as KEY_SHIFT.
int KeyCodeTable::toFile(int pcInput) {
    if (pcInput < KEY_OFFSET) return pcInput;
    for (const Row& row : ROWS) {
        // The first row with this engine code settles the result, even when it holds -1; later
        // rows are not tried.
        if (static_cast<int>(row.engine) != pcInput - KEY_OFFSET) continue;
        // A key the editor cannot name is kept as it is: written as the
        // editor's "none" it would read back as another input.
        return row.file >= 0 ? row.file + KEY_OFFSET : pcInput;
    }
    // Engine keys without a row, such as keypad + and -, keep their number too. It reads back as
    // the same key only while its code equals no editor key in the table, so check that when
    // adding rows.
    return pcInput;
}

}  // namespace zerv::data
