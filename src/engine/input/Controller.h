#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/input/GamepadLayout.h"

namespace engine {

// One connected game controller (device ids 0..15, the platform's joystick
// slots). Its buttons and axes are in the layout of its pad type (see
// GamepadLayout): buttons 0..17 and axes 0..5 for the Xbox and PlayStation
// layouts, the device's raw inputs otherwise. The state is the one of the
// last poll; polls happen once a frame, between frames.
class Controller : public Ref {
public:
    static constexpr int MAX_CONTROLLERS = 16;

    struct KeyStatus {
        bool isPressed = false;
        float value = 0.0f;
        bool isAnalog = false;
    };

    // Starts polling the controllers once a frame (the first call does it;
    // later calls change nothing).
    static void startDiscoveryController();
    static void stopDiscoveryController();
    // The connected controllers in device id order (a copy: the list may
    // change while the caller walks it).
    static std::vector<RefPtr<Controller>> getAllController();
    static Controller* getControllerByDeviceId(int deviceId);

    int getDeviceId() const { return _deviceId; }
    // The name the game sees: "Xbox 360 Controller" or "Wireless Controller"
    // for the two known layouts, else the device's own name.
    const std::string& getDeviceName() const { return _deviceName; }
    const std::string& getRawDeviceName() const { return _rawName; }
    const std::string& getGUID() const { return _guid; }
    GamepadLayout::PadType getPadType() const { return _padType; }
    bool isConnected() const { return _connected; }

    int getButtonCount() const { return static_cast<int>(_buttons.size()); }
    int getAxisCount() const { return static_cast<int>(_axes.size()); }
    // A button's state (value 1 or 0). An unknown button reads released.
    KeyStatus getKeyStatus(int keyCode) const;
    // An axis value, -1 .. 1 (triggers rest at -1). An unknown axis reads 0.
    float getAxisRawStatus(int axis) const;

private:
    friend class ControllerMonitor;

    Controller(int deviceId, std::string deviceName, std::string rawName, std::string guid,
               GamepadLayout::PadType padType, bool isGamepad)
        : _deviceId(deviceId),
          _deviceName(std::move(deviceName)),
          _rawName(std::move(rawName)),
          _guid(std::move(guid)),
          _padType(padType),
          _isGamepad(isGamepad) {}

    int _deviceId;
    std::string _deviceName;
    std::string _rawName;
    std::string _guid;
    GamepadLayout::PadType _padType;
    bool _isGamepad;
    bool _connected = true;
    bool _axesReported = false;
    std::vector<unsigned char> _buttons;
    std::vector<float> _axes;
    std::vector<int> _heldPolls;  // polls each button has been held for
};

}  // namespace engine
