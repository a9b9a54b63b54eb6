#pragma once

#include <string>
#include <vector>

#include "engine/base/OrderedMap.h"
#include "engine/base/RefPtr.h"
#include "input/InputGamepadData.h"
#include "input/InputKeyboardData.h"
#include "input/InputMouseData.h"
#include "input/InputRef.h"

// The raw input store: one mouse, one keyboard and sixteen gamepads, and the
// queue of device events. The engine's listeners only append to the queue
// (the register family); applyRegisteredData replays it into the device
// states once a frame, before any game logic, and update then does the
// end-of-frame bookkeeping. Main thread only.
class InputDataRaw : public InputRef {
public:
    static constexpr int MAX_GAMEPAD = 16;

    // Kinds of queued event.
    enum EventType : int {
        TYPE_CONNECTED = 0,
        TYPE_DISCONNECTED = 1,
        TYPE_BUTTON_DOWN = 2,
        TYPE_BUTTON_UP = 3,
        TYPE_BUTTON_REPEAT = 4,
        TYPE_AXIS = 5,
        TYPE_MOUSE_DOWN = 6,
        TYPE_MOUSE_MOVE = 7,
        TYPE_MOUSE_UP = 8,
        TYPE_MOUSE_SCROLL = 9,
        TYPE_KEY_PRESSED = 10,
        TYPE_KEY_RELEASED = 11,
        TYPE_KEY_REPEAT = 12,
        TYPE_CHAR_INPUT = 13,
        TYPE_RANDOM_SEED = 14,
        TYPE_RESTART = 15,
    };

    // One queued event; each kind sets only its own fields.
    class DeviceData {
    public:
        int type = 0;
        int deviceId = -1;       // gamepad 0..15; -1 for mouse, keyboard and control events
        std::string deviceName;  // controller events
        int code = -1;           // button, axis, key or character code, seed, restart flag
        float value = 0.0f;      // axis value
        int mouseButton = 0;
        int mouseX = 0;
        int mouseY = 0;
        int scrollX = 0;
        int scrollY = 0;
        int keyExtra = -1;  // the second integer of the engine's key callbacks
    };

    using GamepadList = engine::OrderedMap<int, engine::RefPtr<InputGamepadData>>;

    // What a queued restart runs (the game manager installs its project
    // restart); while none is installed a restart is logged and skipped.
    using RestartHandler = void (*)();
    static RestartHandler restartHandler;

    static engine::RefPtr<InputDataRaw> create();

    InputMouseData* getMouse() const { return _mouse.get(); }
    void setMouse(engine::RefPtr<InputMouseData> mouse) { _mouse = std::move(mouse); }
    GamepadList& getGamepadList() { return _gamepadList; }
    const GamepadList& getGamepadList() const { return _gamepadList; }
    void setGamepadList(GamepadList gamepadList) { _gamepadList = std::move(gamepadList); }
    InputKeyboardData* getKeyboard() const { return _keyboard.get(); }
    void setKeyboard(engine::RefPtr<InputKeyboardData> keyboard) { _keyboard = std::move(keyboard); }
    // Gamepad 0..15, null for any other number.
    InputGamepadData* getGamepad(int number) const;

    // --- queueing ----------------------------------------------------------------------
    void registerConnected(int deviceId, const std::string& name);
    void registerDisconnected(int deviceId, const std::string& name);
    void registerButtonDown(int deviceId, const std::string& name, int button);
    void registerButtonUp(int deviceId, const std::string& name, int button);
    void registerButtonRepeat(int deviceId, const std::string& name, int button);
    void registerAxis(int deviceId, int axis, float value);
    void registerMouseDown(int button, int x, int y);
    void registerMouseMove(int x, int y);
    void registerMouseUp(int button, int x, int y);
    void registerMouseScroll(int x, int y);
    // keyCode is the engine's key code (0..165).
    void registerKeyPressed(int keyCode, int extra);
    void registerKeyReleased(int keyCode, int extra);
    void registerKeyRepeat(int keyCode, int extra);
    void registerCharInput(int character);
    void registerRandomSeed(int seed);
    void registerRestart(bool restart);
    // The events waiting for the next replay, oldest first.
    const std::vector<DeviceData>& getRegisteredData() const { return _queue; }

    // --- once a frame -------------------------------------------------------------------
    // Applies the queued events in order and empties the queue. Events queued
    // while it runs wait for the next replay.
    void applyRegisteredData();
    // End-of-frame bookkeeping: the gamepads, the keyboard, the mouse.
    void update();
    // Resets every device (all: also the keys still held and the gamepad
    // axis values); the queue is kept.
    void reset(bool all);

    // The handlers of a connection and a disconnection event.
    void connected(const DeviceData& event);
    void disconnected(const DeviceData& event);

private:
    InputDataRaw() = default;
    bool init();
    void apply(const DeviceData& event);
    void applyGamepadButton(const DeviceData& event);
    void applyKey(const DeviceData& event);
    DeviceData& push(int type);

    engine::RefPtr<InputMouseData> _mouse;
    GamepadList _gamepadList;
    engine::RefPtr<InputKeyboardData> _keyboard;
    std::vector<DeviceData> _queue;
};
