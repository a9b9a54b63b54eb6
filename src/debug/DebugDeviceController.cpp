/*
 * Keeps one gamepad slot's names in step with the raw input. The pad is looked up by id at each
 * use, so no pointer to it is held between calls. A set device name marks the pad as taken up:
 * setup tests it and refresh clears it.
 */
#include "debug/DebugDeviceController.h"

#include "input/InputDataRaw.h"
#include "input/InputGamepadData.h"
#include "input/InputManager.h"

namespace zerv {

namespace {

// Null at each missing step: no input manager, no raw input or no pad under the id.
const InputGamepadData* gamepadOf(int id) {
    if (!InputManager::hasInstance()) return nullptr;
    const InputDataRaw* raw = InputManager::getInstance()->getInputDataRaw();
    if (!raw) return nullptr;
    const engine::RefPtr<InputGamepadData>* pad = raw->getGamepadList().find(id);
    return pad ? pad->get() : nullptr;
}

}  // namespace

engine::RefPtr<DebugDeviceController> DebugDeviceController::create(int id) {
    engine::RefPtr<DebugDeviceController> controller(new DebugDeviceController());
    return controller->init(id) ? controller : nullptr;
}

DebugDeviceController::~DebugDeviceController() = default;

bool DebugDeviceController::init(int id) {
    _id = id;
    if (isConnected()) setup();
    return true;
}

bool DebugDeviceController::isConnected() const {
    const InputGamepadData* pad = gamepadOf(_id);
    return pad && pad->getConnected();
}

void DebugDeviceController::setup() {
    // refresh comes here every frame while the pad is connected; returning early keeps the list's
    // contents.
    if (_deviceName) return;
    const InputGamepadData* pad = gamepadOf(_id);
    const char* name = pad ? pad->getName() : nullptr;
    // A pad without a name gets an empty string, so it still counts as set up.
    _deviceName = name ? name : "";
    if (_deviceName->find("Xbox 360 Controller") != std::string::npos)
        _displayName = "Controller 01";
    else if (_deviceName->find("Wireless Controller") != std::string::npos)
        _displayName = "Controller 02";
    else
        _displayName = _deviceName;
    _list = std::vector<int>();
}

void DebugDeviceController::refresh() {
    if (isConnected()) {
        setup();
    } else if (_deviceName) {
        _deviceName.reset();
        _list.reset();
    }
}

}  // namespace zerv
