/*
 * Answers whether an operation key is pressed, triggered, released or idle by reading the inputs
 * mapped to it from the device in use. setGamepad picks keyboard and mouse or one gamepad; a
 * negative number must be given before keyboard reads, as that also fills the reserved codes
 * resolvePcInput consults. A query runs from getTemplateButtonIds, where columnInput picks the
 * mapping column of the current controller, to inputState, which reads the device. update follows
 * the gamepad's connection. The translated reserved names sit in one store shared by the
 * controllers until clearReservedTables empties it.
 */
#include "input/InputController.h"

#include <array>
#include <optional>

#include "app/GameManager.h"
#include "data/Helpers.h"
#include "data/InputMapping.h"
#include "data/InputMappingData.h"
#include "engine/base/Log.h"
#include "input/InputDataRaw.h"
#include "input/InputSceneAccess.h"

namespace {

// pcInput values below 32 that stand for a key or a mouse input.
struct ReservedRow {
    const char* name;
    // Used unchecked as an array position by reservedTables, so it must stay from 0 to below
    // RESERVED_INDEX_COUNT.
    int index;
    // A keyboard code is a position in kKeyLabels: pcInput 0 has 115, whose label is W. The mouse
    // and wheel constants have to be negative, since pcInputState tells the two kinds apart by
    // sign.
    int keyCode;
};

constexpr ReservedRow kReservedRows[] = {
    {"W", 0, 115},
    {"A", 1, 93},
    {"S", 2, 111},
    {"D", 3, 96},
    {"Left click", 4, InputController::PC_MOUSE_LEFT},
    {"Right click", 5, InputController::PC_MOUSE_RIGHT},
    {"Up", 10, 28},
    {"Right", 11, 27},
    {"Down", 12, 29},
    {"Left", 13, 26},
    {"Middle click", 22, InputController::PC_MOUSE_MIDDLE},
    {"Wheel(Up)", 24, InputController::PC_WHEEL_UP},
    {"Wheel(Down)", 26, InputController::PC_WHEEL_DOWN},
    {"Mouse", 28, InputController::PC_MOUSE_MOVE},
};

// The label of each internal key code; "*" for keys without a label.
// clang-format off
constexpr std::array<const char*, 166> kKeyLabels = {
    "*", "Pause", "Scrol Lock", "Print", "SysRq", "Break", "Esc", "Backspace", "Tab", "Back Tab",  // 0..9
    "Return", "Caps Lock", "Shift", "*", "Ctrl", "*", "Alt", "*", "Menu", "Hyper",                   // 10..19
    "Insert", "Home", "Page Up", "Delete", "End", "Page Down", "←", "→", "↑", "↓",                   // 20..29
    "Num Lock", "*", "*", "*", "*", "Enter", "*", "*", "*", "*",                                     // 30..39
    "*", "*", "*", "*", "*", "*", "*", "F1", "F2", "F3",                                             // 40..49
    "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "Space",                                // 50..59
    "!", "\"", "#", "$", "%", "CIRCUMFLEX", "&", "'", "(", ")",                                      // 60..69
    "*", "+", ",", "-", ".", "/", "0", "1", "2", "3",                                                // 70..79
    "4", "5", "6", "7", "8", "9", ":", ";", "<", "=",                                                // 80..89
    ">", "?", "@", "A", "B", "C", "D", "E", "F", "G",                                                // 90..99
    "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q",                                                // 100..109
    "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[",                                                // 110..119
    "\\", "]", "_", "`", "a", "b", "c", "d", "e", "f",                                               // 120..129
    "g", "h", "i", "j", "k", "l", "m", "n", "o", "p",                                                // 130..139
    "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",                                                // 140..149
    "{", "|", "}", "~", "*", "*", "Yen", "Middle Dot", "Search", "*",                                // 150..159
    "*", "*", "*", "*", "*", "Play",                                                                 // 160..165
};
// clang-format on

// The reserved table and the reserved name list, built on first use with the
// names translated, and forgotten by clearReservedTables.
struct ReservedTables {
    bool built = false;
    struct Row {
        std::string name;
        int keyCode;
    };
    // An index without a reserved row, such as 6, stays nullopt here and an empty string in names.
    std::array<std::optional<Row>, InputController::RESERVED_INDEX_COUNT> rows;
    std::array<std::string, InputController::RESERVED_INDEX_COUNT> names;
};

ReservedTables& reservedStore() {
    static ReservedTables tables;
    return tables;
}

// Translates at the first call after start or after a clear; later calls return the same tables,
// so a change of language shows only once clearReservedTables has run.
const ReservedTables& reservedTables() {
    ReservedTables& tables = reservedStore();
    if (!tables.built) {
        for (const ReservedRow& row : kReservedRows) {
            const std::string name = GameManager::tr(row.name, "");
            tables.rows[row.index] = ReservedTables::Row{name, row.keyCode};
            tables.names[row.index] = name;
        }
        tables.built = true;
    }
    return tables;
}

}  // namespace

// --- reserved key codes ---------------------------------------------------------------------

engine::RefPtr<InputController::ReservedKeyCodeData> InputController::ReservedKeyCodeData::create(
    int index, int keyCode) {
    return engine::RefPtr<ReservedKeyCodeData>(new ReservedKeyCodeData(index, keyCode));
}

// Either out pointer may be null. An index out of range or without a row writes an empty name and
// -1; go by the return value, as mouse inputs have negative codes too.
bool InputController::getReservedKeyCode(int index, std::string* name, int* keyCode) {
    const ReservedTables& tables = reservedTables();
    const bool found = index >= 0 && index < RESERVED_INDEX_COUNT && tables.rows[index].has_value();
    if (name) *name = found ? tables.rows[index]->name : std::string();
    if (keyCode) *keyCode = found ? tables.rows[index]->keyCode : -1;
    return found;
}

// Reserved indices give the translated name, empty for a gap in the table; higher ones are shifted
// down by PC_KEY_OFFSET into the untranslated labels. PC_KEY_OFFSET + 59 gives "Space".
std::string InputController::getKeyCodeNamePc(int index) {
    if (index < 0) return {};
    if (index < RESERVED_INDEX_COUNT) return reservedTables().names[index];
    const int code = index - PC_KEY_OFFSET;
    if (code < static_cast<int>(kKeyLabels.size())) return kKeyLabels[code];
    return {};  // beyond the label table: no name
}

// References into the old tables must not be kept across this call: the strings they point to are
// replaced. getReservedKeyCode and getKeyCodeNamePc hand out copies, which stay valid.
void InputController::clearReservedTables() {
    reservedStore() = ReservedTables();
}

// --- life cycle -------------------------------------------------------------------------------

engine::RefPtr<InputController> InputController::create(int id, zerv::data::InputMappingData* mapping,
                                                        InputDataRaw* raw) {
    return engine::RefPtr<InputController>(new InputController(id, mapping, raw));
}

// Picks no device: that is left to setGamepad or the device setters.
InputController::InputController(int id, zerv::data::InputMappingData* mapping, InputDataRaw* raw)
    : _id(id), _inputMapping(mapping), _inputDataRaw(raw) {}

InputController::~InputController() = default;

void InputController::setInputMappingData(zerv::data::InputMappingData* mapping) {
    _inputMapping = mapping;
}

// Devices already picked stay as they are; the new source is asked for them at the next
// setGamepad.
void InputController::setInputDataRaw(InputDataRaw* raw) {
    _inputDataRaw = raw;
}

// Like the keyboard and mouse setters below, swaps the device and leaves _controller alone, so the
// column read from the mapping does not change with it.
void InputController::setInputGamepadData(InputGamepadData* gamepad) {
    _gamepad = gamepad;
}

void InputController::setInputKeyboardData(InputKeyboardData* keyboard) {
    _keyboard = keyboard;
}

void InputController::setInputMouseData(InputMouseData* mouse) {
    _mouse = mouse;
}

void InputController::setSceneAccess(InputSceneAccess* access) {
    _sceneAccess = access;
}

// A negative number selects keyboard and mouse, any other the gamepad of that number. The devices
// of the other kind are set to null, so reads through them find nothing.
void InputController::setGamepad(int number) {
    if (number < 0) {
        _gamepad = nullptr;
        _keyboard = _inputDataRaw ? _inputDataRaw->getKeyboard() : nullptr;
        _mouse = _inputDataRaw ? _inputDataRaw->getMouse() : nullptr;
        _controller = CONTROLLER_KEYBOARD;
        buildReservedLists();
        return;
    }
    InputGamepadData* gamepad = _inputDataRaw ? _inputDataRaw->getGamepad(number) : nullptr;
    // The number is still stored and the controller becomes CONTROLLER_NONE. With no gamepad
    // object to watch, update cannot bring it back by itself.
    if (!gamepad) engine::Log::warning("Input controller %d: there is no gamepad %d", _id, number);
    _gamepad = gamepad;
    _keyboard = nullptr;
    _mouse = nullptr;
    _gamepadNo = number;
    // The cast needs the values of the gamepad types to match those of EnumController; a new type
    // needs its case in columnInput as well, or its rows yield no input.
    _controller = gamepad && gamepad->getConnected() ? static_cast<EnumController>(gamepad->getGamepadType())
                                                     : CONTROLLER_NONE;
}

void InputController::buildReservedLists() {
    _reservedKeyCodePc.clear();
    _reservedKeyCodePcBase.clear();
    for (int index = 0; index < RESERVED_INDEX_COUNT; ++index) {
        int keyCode = -1;
        if (!getReservedKeyCode(index, nullptr, &keyCode)) continue;
        // Each list gets an object of its own, so an entry altered in one leaves its counterpart
        // as built.
        _reservedKeyCodePc.set(index, ReservedKeyCodeData::create(index, keyCode));
        _reservedKeyCodePcBase.set(index, ReservedKeyCodeData::create(index, keyCode));
    }
}

// A gamepad that drops out turns the controller to CONTROLLER_NONE, which silences its keys. Once
// it is connected again, a later update goes through setGamepad, which reads the type anew in case
// another kind of pad took the number.
void InputController::update(float /*dt*/) {
    if (_controller == CONTROLLER_KEYBOARD) return;
    if (_controller == CONTROLLER_NONE) {
        if (_gamepadNo >= 0 && _gamepad && _gamepad->getConnected()) setGamepad(_gamepadNo);
        return;
    }
    if (!_gamepad || !_gamepad->getConnected()) _controller = CONTROLLER_NONE;
}

// --- operation keys -------------------------------------------------------------------------------

bool InputController::columnInput(const zerv::data::InputMapping& row, int& input) const {
    switch (_controller) {
        case CONTROLLER_XBOX360:
            input = row.getCustom1Input();
            return true;
        case CONTROLLER_WIRELESS:
            input = row.getCustom2Input();
            return true;
        case CONTROLLER_OTHER:
            input = row.getDiInput();
            return true;
        case CONTROLLER_KEYBOARD:
            input = row.getPcInput();
            return true;
        case CONTROLLER_NONE:
            break;
    }
    // False leaves input untouched, so callers must test the result before using it.
    return false;
}

// Several rows may carry the same operation key; the input of each is returned in the mapping's
// order, duplicates included. Empty without a mapping or a controller.
std::vector<int> InputController::getTemplateButtonIds(int operationKey) const {
    std::vector<int> inputs;
    if (!_inputMapping) return inputs;
    for (const auto& [id, row] : _inputMapping->getInputMappingList()) {
        int input = 0;
        if (row && row->getKeyId() == operationKey && columnInput(*row, input)) inputs.push_back(input);
    }
    return inputs;
}

// Reserved values are looked up first, since they do not follow the offset rule: 1 stands for code
// 93, the A key, and PC_KEY_OFFSET + 93 reaches the same code by subtraction. False means the
// value names no input, and code may then hold a negative leftover.
bool InputController::resolvePcInput(int pcInput, int& code) const {
    if (pcInput < 0) return false;
    if (const auto* reserved = _reservedKeyCodePc.find(pcInput)) {
        code = (*reserved)->getKeyCode();
        return true;
    }
    code = pcInput - PC_KEY_OFFSET;
    return code >= 0;
}

InputController::InputState InputController::pcInputState(int pcInput) {
    InputState state;
    int code = 0;
    // Code 0 stands for no key, so it reads as the default state, as does a value that cannot be
    // resolved.
    if (!resolvePcInput(pcInput, code) || code == 0) return state;
    if (code > 0) {
        if (!_keyboard) return state;
        const InputButtonData* key = _keyboard->getInputData(code);
        state.pressed = key->getPressed();
        state.triggered = key->getTriggered();
        state.released = key->getReleased();
        // Idle is more than not pressed: a button is still active in the frame that shows its
        // release, because isIdle also wants the released flag down.
        state.releasing = key->isIdle();
        return state;
    }
    if (!_mouse) return state;
    switch (code) {
        case PC_MOUSE_LEFT:
        case PC_MOUSE_RIGHT:
        case PC_MOUSE_MIDDLE: {
            // Turns the code into a button number: the left button gives 0, and codes below it
            // count upwards.
            const InputButtonData* button = _mouse->getInputData(PC_MOUSE_LEFT - code);
            state.pressed = button->getPressed();
            state.triggered = button->getTriggered();
            state.released = button->getReleased();
            state.releasing = button->isIdle();
            break;
        }
        case PC_MOUSE_MOVE:
            // Movement has no edges of its own: while the mouse moves it reads as pressed and
            // triggered at once, and as released whenever it does not. releasing keeps its
            // default, here and for the wheel.
            state.pressed = _mouse->getMove();
            state.triggered = _mouse->getMove();
            state.released = !_mouse->getMove();
            break;
        case PC_WHEEL_UP:
        case PC_WHEEL_DOWN: {
            // The wheel turned up reads as a negative y amount.
            const float sign = code == PC_WHEEL_UP ? -1.0f : 1.0f;
            const bool now = _mouse->getScrollPoint().y * sign > 0.0f;
            const bool before = _mouse->getOldScrollPoint().y * sign > 0.0f;
            state.pressed = now;
            state.triggered = _mouse->getWheelTrigger() && now;
            // The release belongs to the direction that was turned. With an old y of -2 and a y of
            // 0 now, before is true for up and false for down, so only up reports it.
            state.released = _mouse->getWheelRelease() && (now || before);
            break;
        }
        default:
            break;
    }
    return state;
}

// An index the gamepad does not have, or a missing gamepad, reads as the default state.
InputController::InputState InputController::gamepadInputState(int index) const {
    InputState state;
    const InputButtonData* input = _gamepad ? _gamepad->getInput(index) : nullptr;
    if (!input) return state;
    state.pressed = input->getPressed();
    state.triggered = input->getTriggered();
    state.released = input->getReleased();
    state.releasing = input->isIdle();
    return state;
}

// The meaning of input depends on the controller: a pcInput value for the keyboard, an index into
// the gamepad's inputs otherwise.
InputController::InputState InputController::inputState(int input) {
    if (_controller == CONTROLLER_NONE) return {};
    if (_controller == CONTROLLER_KEYBOARD) return pcInputState(input);
    return gamepadInputState(input);
}

// One pressed input is enough, so alternative bindings of a key work side by side. isTriggered and
// isReleased combine their inputs the same way.
bool InputController::isPressed(int operationKey) {
    if (_controller == CONTROLLER_NONE) return false;
    for (int input : getTemplateButtonIds(operationKey))
        if (inputState(input).pressed) return true;
    return false;
}

bool InputController::isTriggered(int operationKey) {
    if (_controller == CONTROLLER_NONE) return false;
    for (int input : getTemplateButtonIds(operationKey))
        if (inputState(input).triggered) return true;
    return false;
}

bool InputController::isReleased(int operationKey) {
    if (_controller == CONTROLLER_NONE) return false;
    for (int input : getTemplateButtonIds(operationKey))
        if (inputState(input).released) return true;
    return false;
}

// Unlike isReleased, which catches the moment of letting go, this tells that the key is at rest.
// Every input bound to it must be idle, so a key without rows, or no controller, gives true.
bool InputController::isReleasing(int operationKey) {
    if (_controller == CONTROLLER_NONE) return true;
    for (int input : getTemplateButtonIds(operationKey))
        if (!inputState(input).releasing) return false;
    return true;
}

// Direction and position matter only for mouse inputs; on a gamepad this is the plain isPressed.
bool InputController::isPressed(EnumMove direction, const engine::Vec2& position, int operationKey) {
    if (_controller == CONTROLLER_NONE) return false;
    if (_controller != CONTROLLER_KEYBOARD) return isPressed(operationKey);
    for (int input : getTemplateButtonIds(operationKey))
        if (isPressedTowards(input, direction, position)) return true;
    return false;
}

bool InputController::isPressedTowards(int pcInput, EnumMove direction, const engine::Vec2& position) {
    int code = 0;
    if (!resolvePcInput(pcInput, code) || code == 0) return false;
    const bool pointer =
        code == PC_MOUSE_LEFT || code == PC_MOUSE_RIGHT || code == PC_MOUSE_MIDDLE || code == PC_MOUSE_MOVE;
    if (!pointer) return pcInputState(pcInput).pressed;  // keys and the wheel ignore the direction
    if (!_mouse) return false;

    engine::Vec2 mouse;
    // A cursor outside the scene points in no direction, so even a held button does not count.
    if (!calcSceneMousePoint(mouse)) return false;
    // Scene coordinates have y down; the angle is taken in engine space (y up).
    const engine::Vec2 towards(mouse.x - position.x, position.y - mouse.y);
    // With position (100, 200) and the mouse at (100, 150), towards is (0, 50): straight up, as
    // seen on the screen.
    const int mouseDirection = zerv::getDirectionFromDegree(zerv::getDegreeFromVector(towards));
    const bool held =
        code == PC_MOUSE_MOVE ? _mouse->getMove() : _mouse->getInputData(PC_MOUSE_LEFT - code)->getPressed();
    return held && mouseDirection == direction;
}

// --- direct reads -------------------------------------------------------------------------------

bool InputController::isKeyPressed(int inputCode) {
    return inputState(inputCode).pressed;
}

// Keys and mouse inputs give 0 or 1; a gamepad input gives the value it holds itself.
float InputController::getValue(int inputCode) {
    if (_controller == CONTROLLER_NONE) return 0.0f;
    if (_controller == CONTROLLER_KEYBOARD) return pcInputState(inputCode).pressed ? 1.0f : 0.0f;
    const InputGamepadData::InputData* input = _gamepad ? _gamepad->getInput(inputCode) : nullptr;
    return input ? input->getValue() : 0.0f;
}

// --- the whole mapping -------------------------------------------------------------------------------

// A key is idle when the inputs of all its rows are, so one pass over the
// rows answers for every key at once: the cost stays linear in the rows.
bool InputController::isNonePressedAll() {
    if (!_inputMapping) return true;
    for (const auto& [id, row] : _inputMapping->getInputMappingList()) {
        int input = 0;
        if (row && columnInput(*row, input) && !inputState(input).releasing) return false;
    }
    return true;
}

// With excludeCancel false this is the exact opposite of isNonePressedAll. Active means not idle,
// so a key let go in this frame still counts.
bool InputController::isPressedOr(bool excludeCancel) {
    if (!_inputMapping) return false;
    // Any active key answers, wherever it stands in the mapping: an idle or
    // excluded row never hides another row's key.
    for (const auto& [id, row] : _inputMapping->getInputMappingList()) {
        if (!row || (excludeCancel && row->getKeyId() == OPERATION_KEY_CANCEL)) continue;
        int input = 0;
        if (columnInput(*row, input) && !inputState(input).releasing) return true;
    }
    return false;
}

// --- the mouse in the scene ---------------------------------------------------------------------------

bool InputController::calcSceneMousePoint(engine::Vec2& out) const {
    InputSceneAccess::MouseGeometry geometry;
    if (!_sceneAccess || !_sceneAccess->getMouseGeometry(geometry)) return true;
    // With a gamepad in use _mouse is null, so the cursor is taken from the raw data instead.
    const InputMouseData* mouse =
        _mouse ? _mouse.get() : (_inputDataRaw ? _inputDataRaw->getMouse() : nullptr);
    if (!mouse) return true;

    // The cursor scaled from the visible area into the display area, y down,
    // relative to the layer the scene is shown on, then moved by the camera.
    engine::Vec2 p =
        InputMouseData::CalcTransLeftUp(mouse->getPoint(), geometry.visibleSize, geometry.displaySize);
    p = p - geometry.layerPosition;
    // The camera's y counts upwards and the result downwards, hence the subtraction. For a scene
    // 1000 high, a display of 600, camera y 100 and p.y 50, y is 1000 - 600 - 100 + 50 = 350.
    const float x = geometry.cameraNodePosition.x + p.x;
    const float y =
        geometry.sceneSize.height - geometry.displaySize.height - geometry.cameraNodePosition.y + p.y;
    // The far edges are outside: in a scene 800 wide, x may reach just below 800.
    if (x < 0.0f || x >= geometry.sceneSize.width || y < 0.0f || y >= geometry.sceneSize.height) {
        out = engine::Vec2(-1.0f, -1.0f);
        return false;
    }
    out = engine::Vec2(x, y);
    return true;
}
