/*
 * Queues device callbacks and later replays them into the mouse, keyboard and gamepad states. The
 * register functions fill one DeviceData each and change no device; applyRegisteredData takes the
 * whole queue and hands the entries one by one to apply, which picks the target by event type and,
 * for pads, by device id. Random seeds and restarts travel in the same queue, so they take effect
 * at their exact place among the input events. The device objects sit behind replaceable pointers,
 * so the code tests them for null before use.
 */
#include "input/InputDataRaw.h"

#include <cstdlib>

#include "engine/base/Log.h"

// Static, so all stores share one handler.
InputDataRaw::RestartHandler InputDataRaw::restartHandler = nullptr;

engine::RefPtr<InputDataRaw> InputDataRaw::create() {
    engine::RefPtr<InputDataRaw> raw(new InputDataRaw());
    return raw->init() ? raw : nullptr;
}

// Pads are stored under 0 to 15, the same numbers that events carry as deviceId, so getGamepad
// needs no translation. The first device that can't be created ends the setup with false, and
// create then returns null instead of a partly filled store.
bool InputDataRaw::init() {
    _mouse = InputMouseData::create();
    if (!_mouse) return false;
    for (int number = 0; number < MAX_GAMEPAD; ++number) {
        engine::RefPtr<InputGamepadData> gamepad = InputGamepadData::create();
        if (!gamepad) return false;
        _gamepadList.set(number, gamepad);
    }
    _keyboard = InputKeyboardData::create();
    return _keyboard != nullptr;
}

// The pointer is borrowed from the list. Null also results when the list given to setGamepadList
// holds a null entry for the number, so callers test the result.
InputGamepadData* InputDataRaw::getGamepad(int number) const {
    const auto* found = _gamepadList.find(number);
    return found ? found->get() : nullptr;
}

// --- queueing -------------------------------------------------------------------------

InputDataRaw::DeviceData& InputDataRaw::push(int type) {
    // The reference points into the vector and may dangle after the next push, when the vector
    // grows. The register functions therefore fill it at once and don't keep it. Fields they leave
    // alone hold their defaults, such as deviceId -1 for a key.
    DeviceData& event = _queue.emplace_back();
    event.type = type;
    return event;
}

void InputDataRaw::registerConnected(int deviceId, const std::string& name) {
    DeviceData& event = push(TYPE_CONNECTED);
    event.deviceId = deviceId;
    event.deviceName = name;
}

void InputDataRaw::registerDisconnected(int deviceId, const std::string& name) {
    DeviceData& event = push(TYPE_DISCONNECTED);
    event.deviceId = deviceId;
    event.deviceName = name;
}

void InputDataRaw::registerButtonDown(int deviceId, const std::string& name, int button) {
    DeviceData& event = push(TYPE_BUTTON_DOWN);
    event.deviceId = deviceId;
    event.deviceName = name;
    event.code = button;
}

void InputDataRaw::registerButtonUp(int deviceId, const std::string& name, int button) {
    DeviceData& event = push(TYPE_BUTTON_UP);
    event.deviceId = deviceId;
    event.deviceName = name;
    event.code = button;
}

void InputDataRaw::registerButtonRepeat(int deviceId, const std::string& name, int button) {
    DeviceData& event = push(TYPE_BUTTON_REPEAT);
    event.deviceId = deviceId;
    event.deviceName = name;
    event.code = button;
}

// Carries no device name, so its replay, unlike that of a button, does not connect the pad.
void InputDataRaw::registerAxis(int deviceId, int axis, float value) {
    DeviceData& event = push(TYPE_AXIS);
    event.deviceId = deviceId;
    event.code = axis;
    event.value = value;
}

void InputDataRaw::registerMouseDown(int button, int x, int y) {
    DeviceData& event = push(TYPE_MOUSE_DOWN);
    event.mouseButton = button;
    event.mouseX = x;
    event.mouseY = y;
}

void InputDataRaw::registerMouseMove(int x, int y) {
    DeviceData& event = push(TYPE_MOUSE_MOVE);
    event.mouseX = x;
    event.mouseY = y;
}

void InputDataRaw::registerMouseUp(int button, int x, int y) {
    DeviceData& event = push(TYPE_MOUSE_UP);
    event.mouseButton = button;
    event.mouseX = x;
    event.mouseY = y;
}

void InputDataRaw::registerMouseScroll(int x, int y) {
    DeviceData& event = push(TYPE_MOUSE_SCROLL);
    event.scrollX = x;
    event.scrollY = y;
}

void InputDataRaw::registerKeyPressed(int keyCode, int extra) {
    DeviceData& event = push(TYPE_KEY_PRESSED);
    event.code = keyCode;
    event.keyExtra = extra;
}

void InputDataRaw::registerKeyReleased(int keyCode, int extra) {
    DeviceData& event = push(TYPE_KEY_RELEASED);
    event.code = keyCode;
    event.keyExtra = extra;
}

void InputDataRaw::registerKeyRepeat(int keyCode, int extra) {
    DeviceData& event = push(TYPE_KEY_REPEAT);
    event.code = keyCode;
    event.keyExtra = extra;
}

void InputDataRaw::registerCharInput(int character) {
    push(TYPE_CHAR_INPUT).code = character;
}

void InputDataRaw::registerRandomSeed(int seed) {
    push(TYPE_RANDOM_SEED).code = seed;
}

void InputDataRaw::registerRestart(bool restart) {
    // A false request is queued too, as code 0, and apply then skips it.
    push(TYPE_RESTART).code = restart ? 1 : 0;
}

// --- replay -------------------------------------------------------------------------------

void InputDataRaw::applyRegisteredData() {
    // A restart in the middle of the replay may reset or even release this
    // store; the events after it are still applied.
    engine::RefPtr<InputDataRaw> keep(this);
    std::vector<DeviceData> events;
    // Swapping leaves _queue empty and moves the events to a local vector, so a register call made
    // during the loop can't invalidate the iteration. With three events queued and a restart
    // handler that registers one more, the loop applies three and _queue ends up holding one.
    events.swap(_queue);
    for (const DeviceData& event : events) apply(event);
}

// The device pointers are read again for each event, so a device replaced by a restart handler is
// picked up from the next event on.
void InputDataRaw::apply(const DeviceData& event) {
    // The mouse and the keyboard may have been replaced by setters.
    const bool mouse = _mouse != nullptr;
    const bool keyboard = _keyboard != nullptr;
    switch (event.type) {
        case TYPE_CONNECTED:
            connected(event);
            break;
        case TYPE_DISCONNECTED:
            disconnected(event);
            break;
        case TYPE_BUTTON_DOWN:
        case TYPE_BUTTON_UP:
        case TYPE_BUTTON_REPEAT:
            applyGamepadButton(event);
            break;
        case TYPE_AXIS:
            // An id without a pad, such as 16 or -1, drops the event silently.
            if (InputGamepadData* gamepad = getGamepad(event.deviceId))
                gamepad->axis(event.code, event.value);
            break;
        case TYPE_MOUSE_DOWN:
            if (mouse)
                _mouse->buttonDown(event.mouseButton, static_cast<float>(event.mouseX),
                                   static_cast<float>(event.mouseY));
            break;
        case TYPE_MOUSE_MOVE:
            if (mouse) _mouse->moveTo(static_cast<float>(event.mouseX), static_cast<float>(event.mouseY));
            break;
        case TYPE_MOUSE_UP:
            if (mouse)
                _mouse->buttonUp(event.mouseButton, static_cast<float>(event.mouseX),
                                 static_cast<float>(event.mouseY));
            break;
        case TYPE_MOUSE_SCROLL:
            if (mouse)
                _mouse->setScrollPoint(static_cast<float>(event.scrollX), static_cast<float>(event.scrollY));
            break;
        case TYPE_KEY_PRESSED:
        case TYPE_KEY_RELEASED:
        case TYPE_KEY_REPEAT:
            if (keyboard) applyKey(event);
            break;
        case TYPE_CHAR_INPUT:
            // The replay reports only that a character arrived; the character itself stays in the
            // queued event.
            if (keyboard) _keyboard->charInput();
            break;
        case TYPE_RANDOM_SEED:
            // Reseeds the process-wide std::rand sequence, so the position of this event in the
            // queue decides which later draws it affects.
            std::srand(static_cast<unsigned int>(event.code));
            break;
        case TYPE_RESTART:
            if (event.code <= 0) break;
            if (restartHandler)
                restartHandler();
            else
                engine::Log::warning("Input: a project restart was requested, but nothing can restart it");
            break;
        default:
            engine::Log::warning("Input: dropped an event of unknown type %d", event.type);
            break;
    }
}

void InputDataRaw::connected(const DeviceData& event) {
    if (InputGamepadData* gamepad = getGamepad(event.deviceId)) gamepad->connect(event.deviceName);
}

void InputDataRaw::disconnected(const DeviceData& event) {
    InputGamepadData* gamepad = getGamepad(event.deviceId);
    // A pad that isn't connected is left untouched by a stray disconnection.
    if (gamepad && gamepad->getConnected()) gamepad->reset(false);
}

void InputDataRaw::applyGamepadButton(const DeviceData& event) {
    InputGamepadData* gamepad = getGamepad(event.deviceId);
    if (!gamepad) return;
    // A button of a pad whose connection was never seen connects it first.
    gamepad->connect(event.deviceName);
    // apply sends only the three button types here, so the last branch can take a repeat without
    // testing for it.
    if (event.type == TYPE_BUTTON_DOWN)
        gamepad->buttonDown(event.code);
    else if (event.type == TYPE_BUTTON_UP)
        gamepad->buttonUp(event.code);
    else
        gamepad->buttonRepeat(event.code);
}

void InputDataRaw::applyKey(const DeviceData& event) {
    // The queue keeps the engine's key code; translation to the internal code happens only here. A
    // negative result means there is no key to update, and the event is dropped.
    const int key = InputKeyboardData::getInternalKeyCode(event.code);
    if (key < 0) return;
    if (event.type == TYPE_KEY_PRESSED)
        _keyboard->keyPressed(key, event.keyExtra);
    else if (event.type == TYPE_KEY_RELEASED)
        _keyboard->keyReleased(key, event.keyExtra);
    else
        _keyboard->keyRepeat(key, event.keyExtra);
}

// --- bookkeeping ------------------------------------------------------------------------------

void InputDataRaw::update() {
    for (auto& entry : _gamepadList)
        if (entry.second) entry.second->update();
    if (_keyboard) _keyboard->update();
    if (_mouse) _mouse->update();
}

// The mouse has no partial reset, so the flag matters only to the keyboard and the pads. A key
// press queued before this call is still applied by the next replay.
void InputDataRaw::reset(bool all) {
    if (_mouse) _mouse->reset();
    if (_keyboard) _keyboard->reset(all);
    for (auto& entry : _gamepadList)
        if (entry.second) entry.second->reset(all);
}
