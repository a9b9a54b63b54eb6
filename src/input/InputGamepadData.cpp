#include "input/InputGamepadData.h"

#include <cmath>
#include <cstring>

#include "engine/input/GamepadLayout.h"

engine::RefPtr<InputGamepadData::InputData> InputGamepadData::InputData::create(int kind) {
    return engine::RefPtr<InputData>(new InputData(kind));
}

void InputGamepadData::InputData::writeValue(float x, bool trigger) {
    if (!_valueSet) {
        _previousValue = x;
        _valueSet = true;
    } else {
        _previousValue = _value;
    }
    _value = x;
    if (trigger) {
        _minValue = -1.0f;
        _maxValue = 1.0f;
    }
    if (x == _previousValue) return;
    if (trigger) {
        if (x > -PRESS_THRESHOLD && !getPressed())
            applyPress();
        else if (x <= -PRESS_THRESHOLD && getPressed())
            applyRelease();
    } else if (std::fabs(x) > PRESS_THRESHOLD) {
        applyPress();
    } else {
        applyRelease();
    }
}

void InputGamepadData::InputData::clear() {
    clearFlags();
    _previousValue = _value = _minValue = _maxValue = 0.0f;
    _valueSet = false;
}

engine::RefPtr<InputGamepadData> InputGamepadData::create() {
    return engine::RefPtr<InputGamepadData>(new InputGamepadData());
}

InputGamepadData::InputGamepadData() {
    for (int index = 0; index < INPUT_COUNT; ++index) _inputList.set(index, InputData::create(0));
    setup(GAMEPAD_XBOX360);
}

InputGamepadData::EnumGamepadType InputGamepadData::gamepadTypeOfName(const char* name) {
    if (!name) return GAMEPAD_OTHER;
    if (std::strstr(name, engine::GamepadLayout::XBOX_NAME)) return GAMEPAD_XBOX360;
    if (std::strstr(name, engine::GamepadLayout::PLAYSTATION_NAME)) return GAMEPAD_WIRELESS;
    return GAMEPAD_OTHER;
}

void InputGamepadData::setNameWithChar(const char* name) {
    _hasName = name != nullptr;
    _name = name ? name : "";
}

InputGamepadData::InputData* InputGamepadData::getInput(int index) const {
    const auto* found = _inputList.find(index);
    return found ? found->get() : nullptr;
}

void InputGamepadData::setup(int type) {
    const bool analogue = type == GAMEPAD_XBOX360 || type == GAMEPAD_WIRELESS;
    for (auto& [index, input] : _inputList) {
        if (index < BUTTON_COUNT)
            input->setKind(InputData::KIND_BUTTON);
        else if (analogue && index < DIRECTION_INPUT)
            input->setKind(InputData::KIND_AXIS);
        else
            input->setKind(InputData::KIND_DIGITAL);
    }
}

void InputGamepadData::connect(const std::string& name) {
    if (_connected) return;
    setNameWithChar(name.c_str());
    _connected = true;
    setup(getGamepadType());
}

void InputGamepadData::buttonDown(int button) {
    if (InputData* input = getInput(button)) input->applyPress();
}

void InputGamepadData::buttonUp(int button) {
    if (InputData* input = getInput(button)) input->applyRelease();
}

void InputGamepadData::buttonRepeat(int button) {
    if (InputData* input = getInput(button)) input->applyRepeat();
}

void InputGamepadData::axis(int axis, float value) {
    if (!_connected) return;
    const float v = std::fabs(value) <= DEAD_ZONE ? 0.0f : value;
    const EnumGamepadType type = getGamepadType();
    if (type == GAMEPAD_OTHER) {
        // Each axis drives two digital inputs, its negative and its positive side.
        if (InputData* negative = getInput(AXIS_INPUT + 2 * axis))
            negative->writeValue(v < -DIRECTION_THRESHOLD ? -1.0f : 0.0f, false);
        if (InputData* positive = getInput(AXIS_INPUT + 2 * axis + 1))
            positive->writeValue(v > DIRECTION_THRESHOLD ? 1.0f : 0.0f, false);
        return;
    }
    // Axis a lands on input 18 + a: the six axes of the known layouts, then
    // (a device with more) the stick-direction inputs 24..31, which the next
    // derivation of the directions overwrites; nothing lies beyond them.
    if (axis < 0) return;
    const bool trigger = type == GAMEPAD_XBOX360 ? (axis == 4 || axis == 5) : (axis == 3 || axis == 4);
    if (InputData* input = getInput(AXIS_INPUT + axis)) input->writeValue(v, trigger);
}

// The stick directions of the known layouts, read from the axis inputs.
void InputGamepadData::deriveDirections() {
    struct Rule {
        int source;
        bool positive;  // beyond +0.4 gives 1, else beyond -0.4 gives -1
    };
    // Targets 24..31 in order, for type 0 and for type 1.
    static constexpr Rule XBOX[8] = {{19, true}, {18, true}, {19, false}, {18, false},
                                     {21, true}, {20, true}, {21, false}, {20, false}};
    static constexpr Rule WIRELESS[8] = {{19, false}, {18, true}, {19, true}, {18, false},
                                         {23, false}, {20, true}, {23, true}, {20, false}};
    const EnumGamepadType type = getGamepadType();
    if (type == GAMEPAD_OTHER) return;
    const Rule* rules = type == GAMEPAD_XBOX360 ? XBOX : WIRELESS;
    for (int i = 0; i < 8; ++i) {
        const InputData* source = getInput(rules[i].source);
        InputData* target = getInput(DIRECTION_INPUT + i);
        if (!source || !target) continue;
        const float value = source->getValue();
        float x = 0.0f;
        if (rules[i].positive && value > DIRECTION_THRESHOLD) x = 1.0f;
        if (!rules[i].positive && value < -DIRECTION_THRESHOLD) x = -1.0f;
        target->writeValue(x, false);
    }
}

void InputGamepadData::update() {
    for (auto& [index, input] : _inputList)
        if (index < DIRECTION_INPUT) input->endFrame();
    deriveDirections();
    for (auto& [index, input] : _inputList)
        if (index >= DIRECTION_INPUT) input->endFrame();
}

void InputGamepadData::reset(bool all) {
    for (auto& entry : _inputList)
        if (all || !entry.second->getValueSet()) entry.second->clear();
    setNameWithChar(nullptr);
    _connected = false;
    _ignored = false;
}
