#pragma once

#include <string>
#include <vector>

#include "engine/base/OrderedMap.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "input/InputRef.h"

namespace zerv::data {
class InputMapping;
class InputMappingData;
}

class InputDataRaw;
class InputGamepadData;
class InputKeyboardData;
class InputMouseData;
class InputSceneAccess;

// One input device seen through the input mapping. Game logic asks for
// operation keys (jump, attack, up ...), never for device keys: a controller
// answers whether an operation key is held, was just pressed, was just
// released or is idle on its device, by the column of the mapping rows that
// belongs to its kind of device.
//
// Controller 0 is the keyboard with the mouse; controllers 1 to 16 are the
// gamepads 0 to 15. A gamepad controller follows its pad: while the pad is
// not connected the controller is of kind CONTROLLER_NONE and every key is
// idle.
class InputController : public InputRef {
public:
    enum EnumController : int {
        CONTROLLER_NONE = -1,     // the bound gamepad is not connected
        CONTROLLER_XBOX360 = 0,   // a pad with "Xbox 360 Controller" in its name
        CONTROLLER_WIRELESS = 1,  // a pad with "Wireless Controller" in its name
        CONTROLLER_OTHER = 2,     // any other pad
        CONTROLLER_KEYBOARD = 3,  // keyboard and mouse
    };

    // Move directions: the keypad digits 1..9 (8 up, 2 down, 4 left, 6 right).
    using EnumMove = int;

    // Keyboard and mouse codes of the pcInput column (after resolution):
    // above 0 an internal key code, 0 nothing, below 0 the mouse.
    static constexpr int PC_MOUSE_LEFT = -1;
    static constexpr int PC_MOUSE_RIGHT = -2;
    static constexpr int PC_MOUSE_MIDDLE = -3;
    static constexpr int PC_MOUSE_MOVE = -4;
    static constexpr int PC_WHEEL_UP = -5;
    static constexpr int PC_WHEEL_DOWN = -6;
    // pcInput values from this one up are internal key codes + 32; below it
    // only the reserved indices mean something.
    static constexpr int PC_KEY_OFFSET = 32;
    // The number of reserved indices (0..31).
    static constexpr int RESERVED_INDEX_COUNT = 32;
    // The built-in "CANCEL" operation key, which does not claim a controller
    // for a player (see isPressedOr).
    static constexpr int OPERATION_KEY_CANCEL = 27;

    // One row of the reserved key-code table: a pcInput value below 32 that
    // stands for a key or a mouse input.
    class ReservedKeyCodeData : public engine::Ref {
    public:
        static engine::RefPtr<ReservedKeyCodeData> create(int index, int keyCode);
        int getIndex() const { return _index; }
        void setIndex(int index) { _index = index; }
        int getKeyCode() const { return _keyCode; }
        void setKeyCode(int keyCode) { _keyCode = keyCode; }

    private:
        ReservedKeyCodeData(int index, int keyCode) : _index(index), _keyCode(keyCode) {}
        int _index;
        int _keyCode;
    };
    using ReservedKeyCodeList = engine::OrderedMap<int, engine::RefPtr<ReservedKeyCodeData>>;

    // A controller without a device yet (kind CONTROLLER_NONE, no gamepad);
    // setGamepad binds it. The mapping may be null: then no key has inputs.
    static engine::RefPtr<InputController> create(int id, zerv::data::InputMappingData* mapping,
                                                  InputDataRaw* raw);
    ~InputController() override;

    // Follows the bound gamepad: a controller whose pad connected takes the
    // pad's kind, one whose pad went away becomes CONTROLLER_NONE.
    virtual void update(float dt);

    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    EnumController getController() const { return _controller; }
    void setController(EnumController controller) { _controller = controller; }
    // The bound gamepad number 0..15; -1 for the keyboard controller.
    int getGamepadNo() const { return _gamepadNo; }
    void setGamepadNo(int number) { _gamepadNo = number; }
    zerv::data::InputMappingData* getInputMappingData() const { return _inputMapping.get(); }
    void setInputMappingData(zerv::data::InputMappingData* mapping);
    InputDataRaw* getInputDataRaw() const { return _inputDataRaw.get(); }
    void setInputDataRaw(InputDataRaw* raw);
    InputGamepadData* getInputGamepadData() const { return _gamepad.get(); }
    void setInputGamepadData(InputGamepadData* gamepad);
    InputKeyboardData* getInputKeyboardData() const { return _keyboard.get(); }
    void setInputKeyboardData(InputKeyboardData* keyboard);
    InputMouseData* getInputMouseData() const { return _mouse.get(); }
    void setInputMouseData(InputMouseData* mouse);
    // The reserved rows the queries read, and a separate copy the key
    // settings offer for choice (keyboard controller only).
    const ReservedKeyCodeList& getReservedKeyCodePc() const { return _reservedKeyCodePc; }
    void setReservedKeyCodePc(ReservedKeyCodeList list) { _reservedKeyCodePc = std::move(list); }
    const ReservedKeyCodeList& getReservedKeyCodePcBase() const { return _reservedKeyCodePcBase; }
    void setReservedKeyCodePcBase(ReservedKeyCodeList list) { _reservedKeyCodePcBase = std::move(list); }
    // Where the mouse position in scene coordinates comes from; null: no
    // scene is running.
    InputSceneAccess* getSceneAccess() const { return _sceneAccess.get(); }
    void setSceneAccess(InputSceneAccess* access);

    // A negative number makes the keyboard-and-mouse controller; 0..15 binds
    // that gamepad (the controller takes its kind while it is connected).
    void setGamepad(int number);

    // --- operation keys ----------------------------------------------------------------------
    // Whether any input bound to the key is held / went down this frame /
    // went up this frame. False on a controller without a device.
    bool isPressed(int operationKey);
    bool isTriggered(int operationKey);
    bool isReleased(int operationKey);
    // True when every input bound to the key is idle (also without inputs or
    // device).
    bool isReleasing(int operationKey);
    // The key held towards a direction from an object at `position` (scene
    // coordinates). A keyboard key or a wheel answers as held; a mouse button
    // or the mouse movement only when the mouse lies in that direction from
    // the object. Gamepads ignore the direction.
    bool isPressed(EnumMove direction, const engine::Vec2& position, int operationKey);

    // One input read directly, without the mapping: a pcInput-coded value on
    // the keyboard controller, an input index on a gamepad.
    bool isKeyPressed(int inputCode);
    float getValue(int inputCode);

    // True when every operation key of the mapping is idle.
    bool isNonePressedAll();
    // True when some operation key of the mapping is not idle; with
    // excludeCancel, a key other than CANCEL (27).
    bool isPressedOr(bool excludeCancel);

    // The input (this controller's column) of every mapping row bound to the
    // key, in mapping order.
    std::vector<int> getTemplateButtonIds(int operationKey) const;

    // The mouse position in scene coordinates (y down). False, with (-1, -1),
    // when the cursor lies outside the scene; true and `out` unchanged when no
    // scene is running.
    bool calcSceneMousePoint(engine::Vec2& out) const;

    // The reserved row of an index: its name and key code. False, with an
    // empty name and -1, when the index has none.
    static bool getReservedKeyCode(int index, std::string* name, int* keyCode);
    // The name the key settings show for a pcInput value: the reserved names
    // for 0..31, the key labels from 32 on; empty for a negative value and
    // beyond the label table.
    static std::string getKeyCodeNamePc(int index);
    // Forgets the reserved table and name list; they are built again, with
    // fresh translations, on next use.
    static void clearReservedTables();

private:
    // The flags of one device input.
    struct InputState {
        bool pressed = false;
        bool triggered = false;
        bool released = false;
        bool releasing = true;
    };

    InputController(int id, zerv::data::InputMappingData* mapping, InputDataRaw* raw);
    // The row's input in this controller's column; false without a device.
    bool columnInput(const zerv::data::InputMapping& row, int& input) const;
    // The state of one input of this controller's column.
    InputState inputState(int input);
    InputState pcInputState(int pcInput);
    InputState gamepadInputState(int index) const;
    // A pcInput value resolved: false when it stands for nothing; else code is
    // an internal key code (> 0), nothing (0) or a mouse code (< 0).
    bool resolvePcInput(int pcInput, int& code) const;
    bool isPressedTowards(int pcInput, EnumMove direction, const engine::Vec2& position);
    void buildReservedLists();

    int _id;
    EnumController _controller = CONTROLLER_NONE;
    int _gamepadNo = -1;
    engine::RefPtr<zerv::data::InputMappingData> _inputMapping;
    engine::RefPtr<InputDataRaw> _inputDataRaw;
    engine::RefPtr<InputGamepadData> _gamepad;
    engine::RefPtr<InputKeyboardData> _keyboard;
    engine::RefPtr<InputMouseData> _mouse;
    ReservedKeyCodeList _reservedKeyCodePc;
    ReservedKeyCodeList _reservedKeyCodePcBase;
    engine::RefPtr<InputSceneAccess> _sceneAccess;
};
