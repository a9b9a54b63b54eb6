#pragma once

#include <vector>

#include "engine/base/OrderedMap.h"
#include "engine/base/RefPtr.h"
#include "input/InputButtonData.h"

// The keyboard as the game sees it. Keys are known by their internal key
// code: the engine's key code folded by the key-code table (lower-case
// letters onto capitals, right modifiers onto left ones, keypad navigation
// keys onto the main ones; a few keys ignored). A key's record is made the
// first time it goes down.
class InputKeyboardData : public InputRef {
public:
    // One key. The alternative key code, when not negative, is the code the
    // record is found under besides its own; keyExtra is the second integer
    // the engine's key callbacks deliver (the platform scancode of the
    // physical key), carried from the key's last press or repeat.
    class InputData : public InputButtonData {
    public:
        static engine::RefPtr<InputData> create(int keyCode);
        int getKeyCode() const { return _keyCode; }
        void setKeyCode(int keyCode) { _keyCode = keyCode; }
        int getAltKeyCode() const { return _altKeyCode; }
        void setAltKeyCode(int keyCode) { _altKeyCode = keyCode; }
        int getKeyExtra() const { return _keyExtra; }
        void setKeyExtra(int extra) { _keyExtra = extra; }
        // The code the record answers to: the alternative one when set.
        int getMatchCode() const { return _altKeyCode >= 0 ? _altKeyCode : _keyCode; }

    private:
        explicit InputData(int keyCode) : _keyCode(keyCode) {}
        int _keyCode;
        int _altKeyCode = -1;
        int _keyExtra = 0;
    };
    using InputList = engine::OrderedMap<int, engine::RefPtr<InputData>>;

    // Number of engine key codes (0..165) and of internal key codes.
    static constexpr int KEY_CODE_COUNT = 166;
    // Internal key codes that the runtime itself uses.
    static constexpr int KEY_ESCAPE = 6;
    static constexpr int KEY_RETURN = 10;
    static constexpr int KEY_LEFT = 26;
    static constexpr int KEY_RIGHT = 27;
    static constexpr int KEY_UP = 28;
    static constexpr int KEY_DOWN = 29;
    static constexpr int KEY_F1 = 47;
    static constexpr int KEY_F5 = 51;
    static constexpr int KEY_PLUS = 71;
    static constexpr int KEY_MINUS = 73;
    static constexpr int KEY_A = 93;
    static constexpr int KEY_Z = 118;

    static engine::RefPtr<InputKeyboardData> create();

    // The internal key code of an engine key code; -1 for an ignored key or a
    // code outside 0..165.
    static int getInternalKeyCode(int engineKeyCode);
    // The capital-letter code of a lower-case letter code (124..149 give
    // 93..118); any other code unchanged.
    static int upperKeyCode(int code);

    // Kept for the settings menu; the queries do not consult it.
    bool getIgnored() const { return _ignored; }
    void setIgnored(bool ignored) { _ignored = ignored; }

    InputList& getInputList() { return _inputList; }
    const InputList& getInputList() const { return _inputList; }
    // The record stored under the key; else one that answers to the key (see
    // InputData::getMatchCode); else the shared empty record, which is never
    // pressed, its key code set to the key asked.
    InputData* getInputData(int key);
    // The held keys in order of their press and repeat events (a key appears
    // once per event until its release removes its first entry).
    std::vector<engine::RefPtr<InputData>>& getPressDataList() { return _pressDataList; }
    const std::vector<engine::RefPtr<InputData>>& getPressDataList() const { return _pressDataList; }
    InputData* getEmptyData() const { return _emptyData.get(); }

    // --- events (internal key codes; applied by the replay of the raw queue) ----------
    void keyPressed(int key, int keyExtra);
    // Finds the key's record, or failing that a record with the same key
    // code and keyExtra; a key never pressed changes nothing.
    void keyReleased(int key, int keyExtra);
    void keyRepeat(int key, int keyExtra);
    // A typed character consumes the oldest entry of the press data list.
    void charInput();

    // End-of-frame bookkeeping of every key's edges.
    void update();
    // Drops every record (all) or only the idle ones; clears Ignored and the
    // press data list.
    void reset(bool all);

private:
    InputKeyboardData() = default;
    InputData* recordOf(int key);
    void removeFromPressData(const InputData* data);

    bool _ignored = false;
    InputList _inputList;
    std::vector<engine::RefPtr<InputData>> _pressDataList;
    engine::RefPtr<InputData> _emptyData = InputData::create(-1);
};
