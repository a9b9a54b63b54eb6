#include "input/InputKeyboardData.h"

#include <algorithm>
#include <array>

namespace {

// Internal key code of every engine key code. Every code is its own except
// the ignored keys (-1) and the keys folded onto another one.
constexpr std::array<int, InputKeyboardData::KEY_CODE_COUNT> makeKeyCodeTable() {
    std::array<int, InputKeyboardData::KEY_CODE_COUNT> table{};
    for (int code = 0; code < InputKeyboardData::KEY_CODE_COUNT; ++code) table[code] = code;
    // Ignored: Caps Lock, Hyper, grave accent, Euro, Pound, the D-pad keys.
    for (int code : {11, 19, 123, 154, 155, 159, 160, 161, 162, 163}) table[code] = -1;
    // Right Shift, Ctrl, Alt read as the left ones.
    table[13] = 12;
    table[15] = 14;
    table[17] = 16;
    // Keypad operators read as the main keyboard's characters.
    table[31] = 71;  // +
    table[32] = 73;  // -
    table[33] = 70;  // *
    table[34] = 75;  // /
    // Keypad navigation keys read as the main ones; keypad Enter (35) and
    // keypad Up (37) keep their own codes.
    table[36] = 21;  // Home
    table[38] = 22;  // Page Up
    table[39] = 26;  // Left
    table[40] = 81;  // five: digit 5
    table[41] = 27;  // Right
    table[42] = 24;  // End
    table[43] = 29;  // Down
    table[44] = 25;  // Page Down
    table[45] = 20;  // Insert
    table[46] = 23;  // Delete
    // Lower-case letters read as capitals.
    for (int code = 124; code <= 149; ++code) table[code] = code - 31;
    table[164] = 10;  // Enter: Return
    return table;
}

constexpr std::array<int, InputKeyboardData::KEY_CODE_COUNT> KEY_CODE_TABLE = makeKeyCodeTable();

}  // namespace

engine::RefPtr<InputKeyboardData::InputData> InputKeyboardData::InputData::create(int keyCode) {
    return engine::RefPtr<InputData>(new InputData(keyCode));
}

engine::RefPtr<InputKeyboardData> InputKeyboardData::create() {
    return engine::RefPtr<InputKeyboardData>(new InputKeyboardData());
}

int InputKeyboardData::getInternalKeyCode(int engineKeyCode) {
    if (engineKeyCode < 0 || engineKeyCode >= KEY_CODE_COUNT) return -1;
    return KEY_CODE_TABLE[static_cast<size_t>(engineKeyCode)];
}

int InputKeyboardData::upperKeyCode(int code) {
    return code >= 124 && code <= 149 ? code - 31 : code;
}

InputKeyboardData::InputData* InputKeyboardData::getInputData(int key) {
    if (const auto* found = _inputList.find(key)) return found->get();
    for (const auto& entry : _inputList)
        if (entry.second->getMatchCode() == key) return entry.second.get();
    _emptyData->setKeyCode(key);
    return _emptyData.get();
}

// The record stored under the key, made on first use.
InputKeyboardData::InputData* InputKeyboardData::recordOf(int key) {
    if (const auto* found = _inputList.find(key)) return found->get();
    engine::RefPtr<InputData> data = InputData::create(key);
    _inputList.set(key, data);
    return data.get();
}

void InputKeyboardData::keyPressed(int key, int keyExtra) {
    InputData* data = recordOf(key);
    data->setAltKeyCode(-1);
    data->setKeyExtra(keyExtra);
    data->applyPress();
    _pressDataList.emplace_back(data);
}

void InputKeyboardData::keyRepeat(int key, int keyExtra) {
    InputData* data = recordOf(key);
    data->setAltKeyCode(-1);
    data->setKeyExtra(keyExtra);
    data->applyRepeat();
    _pressDataList.emplace_back(data);
}

void InputKeyboardData::keyReleased(int key, int keyExtra) {
    InputData* data = nullptr;
    if (const auto* found = _inputList.find(key)) {
        data = found->get();
    } else {
        for (const auto& entry : _inputList) {
            if (entry.second->getKeyCode() == key && entry.second->getKeyExtra() == keyExtra) {
                data = entry.second.get();
                break;
            }
        }
    }
    if (!data) return;
    data->applyRelease();
    removeFromPressData(data);
}

void InputKeyboardData::charInput() {
    if (!_pressDataList.empty()) _pressDataList.erase(_pressDataList.begin());
}

void InputKeyboardData::removeFromPressData(const InputData* data) {
    auto it = std::find_if(_pressDataList.begin(), _pressDataList.end(),
                           [data](const engine::RefPtr<InputData>& entry) { return entry.get() == data; });
    if (it != _pressDataList.end()) _pressDataList.erase(it);
}

void InputKeyboardData::update() {
    for (auto& entry : _inputList) entry.second->endFrame();
}

void InputKeyboardData::reset(bool all) {
    if (all) {
        _inputList.clear();
    } else {
        std::vector<int> idle;
        for (const auto& entry : _inputList)
            if (entry.second->isIdle()) idle.push_back(entry.first);
        for (int key : idle) _inputList.erase(key);
    }
    _ignored = false;
    _pressDataList.clear();
}
