/*
 * Answers questions about controllers from two places: the static calls go to the monitor owned by
 * the input dispatcher, and the per-device reads use the values its last poll stored. Reading
 * therefore never touches the hardware.
 */
#include "engine/input/Controller.h"

#include "engine/base/Log.h"
#include "engine/input/InputDispatcher.h"

namespace engine {

void Controller::startDiscoveryController() {
    InputDispatcher::getInstance()->getControllerMonitor().startDiscovery();
}

void Controller::stopDiscoveryController() {
    InputDispatcher::getInstance()->getControllerMonitor().stopDiscovery();
}

std::vector<RefPtr<Controller>> Controller::getAllController() {
    return InputDispatcher::getInstance()->getControllerMonitor().getControllers();
}

Controller* Controller::getControllerByDeviceId(int deviceId) {
    // The pointer is borrowed and null for an empty slot or an id out of range; hold a RefPtr to
    // keep it across polls.
    return InputDispatcher::getInstance()->getControllerMonitor().getController(deviceId);
}

Controller::KeyStatus Controller::getKeyStatus(int keyCode) const {
    KeyStatus status;
    // The default status is released with value 0.
    if (keyCode < 0 || keyCode >= getButtonCount()) return status;
    status.isPressed = _buttons[static_cast<size_t>(keyCode)] != 0;
    status.value = status.isPressed ? 1.0f : 0.0f;
    return status;
}

float Controller::getAxisRawStatus(int axis) const {
    if (axis < 0 || axis >= getAxisCount()) {
        Log::warning("Controller %d: no axis %d (it has %d); reading 0", _deviceId, axis, getAxisCount());
        return 0.0f;
    }
    return _axes[static_cast<size_t>(axis)];
}

}  // namespace engine
