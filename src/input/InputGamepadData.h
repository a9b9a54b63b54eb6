#pragma once

#include <string>

#include "engine/base/OrderedMap.h"
#include "engine/base/RefPtr.h"
#include "input/InputButtonData.h"

// One of the sixteen gamepads. It has 32 inputs: 0..17 buttons, 18..23
// analogue axes (18 + axis number) and 24..31 stick directions derived from
// the axes each frame. A pad whose layout is not known (type 2) has no
// analogue inputs: its axes drive digital inputs 18..31, two per axis.
class InputGamepadData : public InputRef {
public:
    // The layout, from the device name.
    enum EnumGamepadType : int {
        GAMEPAD_XBOX360 = 0,   // "Xbox 360 Controller"
        GAMEPAD_WIRELESS = 1,  // "Wireless Controller"
        GAMEPAD_OTHER = 2,
    };

    static constexpr int INPUT_COUNT = 32;
    static constexpr int BUTTON_COUNT = 18;
    static constexpr int AXIS_INPUT = 18;       // first axis input
    static constexpr int AXIS_COUNT = 6;        // analogue axes of types 0 and 1
    static constexpr int DIRECTION_INPUT = 24;  // first stick direction input
    // |value| at or below counts as 0.
    static constexpr float DEAD_ZONE = 0.05f;
    // An analogue value beyond this is a held stick or digital input.
    static constexpr float PRESS_THRESHOLD = 0.5f;
    // An axis value beyond this counts as its direction.
    static constexpr float DIRECTION_THRESHOLD = 0.4f;

    // One input with its edges and its analogue value.
    class InputData : public InputButtonData {
    public:
        enum Kind : int { KIND_BUTTON = 0, KIND_AXIS = 1, KIND_DIGITAL = 2 };

        static engine::RefPtr<InputData> create(int kind);

        int getKind() const { return _kind; }
        void setKind(int kind) { _kind = kind; }
        float getPreviousValue() const { return _previousValue; }
        void setPreviousValue(float value) { _previousValue = value; }
        float getValue() const { return _value; }
        void setValue(float value) { _value = value; }
        float getMinValue() const { return _minValue; }
        void setMinValue(float value) { _minValue = value; }
        float getMaxValue() const { return _maxValue; }
        void setMaxValue(float value) { _maxValue = value; }
        bool getValueSet() const { return _valueSet; }
        void setValueSet(bool set) { _valueSet = set; }

        // Writes an analogue value. The first value written only sets the
        // start; after that a change presses or releases the input: a
        // stick or digital input is held while |x| > 0.5, a trigger (resting
        // at -1) while x > -0.5.
        void writeValue(float x, bool trigger);
        // Flags off, values 0, markers set, no value written yet.
        void clear();

    private:
        explicit InputData(int kind) : _kind(kind) {}
        int _kind;
        float _previousValue = 0.0f;
        float _value = 0.0f;
        float _minValue = 0.0f;
        float _maxValue = 0.0f;
        bool _valueSet = false;
    };
    using InputList = engine::OrderedMap<int, engine::RefPtr<InputData>>;

    static engine::RefPtr<InputGamepadData> create();

    // The layout a device name stands for (plain substring test, Xbox
    // first; no name is type 2).
    static EnumGamepadType gamepadTypeOfName(const char* name);

    bool getConnected() const { return _connected; }
    void setConnected(bool connected) { _connected = connected; }
    // Kept for the settings menu; the queries do not consult it.
    bool getIgnored() const { return _ignored; }
    void setIgnored(bool ignored) { _ignored = ignored; }
    // The device name, null while there is none.
    const char* getName() const { return _hasName ? _name.c_str() : nullptr; }
    // Null clears the name.
    void setNameWithChar(const char* name);

    InputList& getInputList() { return _inputList; }
    const InputList& getInputList() const { return _inputList; }
    // Input 0..31, null for any other index.
    InputData* getInput(int index) const;

    EnumGamepadType getGamepadType() const { return gamepadTypeOfName(getName()); }
    // Sets the kind of every input for a layout.
    void setup(int type);

    // --- events (applied by the replay of the raw queue) ------------------------------
    // Connects the pad under the name unless it is connected already.
    void connect(const std::string& name);
    void buttonDown(int button);
    void buttonUp(int button);
    void buttonRepeat(int button);
    // An axis value of the device (ignored while not connected).
    void axis(int axis, float value);

    // End-of-frame bookkeeping: edges of inputs 0..23, the stick directions of
    // types 0 and 1, then the edges of 24..31.
    void update();
    // Clears every input (all) or only those no value was written to; then
    // the pad has no name and is neither connected nor ignored. Axis inputs
    // that received values thus keep them across a disconnection.
    void reset(bool all);

private:
    InputGamepadData();
    void deriveDirections();

    bool _connected = false;
    bool _ignored = false;
    bool _hasName = false;
    std::string _name;
    InputList _inputList;
};
