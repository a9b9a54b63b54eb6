/*
 * Turns mouse events into state that holds still for a frame and then ages. The event methods
 * write positions, button records and flags as they are replayed; update then runs once per frame
 * after them. The move and wheel flags each have a companion "seen" flag that an event clears and
 * update sets, so fresh state survives the update of its own frame and starts to decay at the next
 * one.
 */
#include "input/InputMouseData.h"

#include <atomic>

#include "engine/base/Log.h"

engine::RefPtr<InputMouseData::InputData> InputMouseData::InputData::create(int button) {
    return engine::RefPtr<InputData>(new InputData(button));
}

engine::RefPtr<InputMouseData> InputMouseData::create() {
    return engine::RefPtr<InputMouseData>(new InputMouseData());
}

void InputMouseData::setPoint(float x, float y) {
    _oldPoint = _point;
    _point.set(x, y);
}

// Amounts are not summed: of two scrolls in one frame, the second stays current and the first
// becomes the old one. Clearing the release flag restarts a wheel sequence still playing out.
void InputMouseData::setScrollPoint(float x, float y) {
    _oldScrollPoint = _scrollPoint;
    _scrollPoint.set(x, y);
    _wheelRelease = false;
    _wheelSeen = false;
    _wheelTrigger = true;
}

InputMouseData::InputData* InputMouseData::getInputData(int button) {
    if (const auto* found = _inputList.find(button)) return found->get();
    engine::RefPtr<InputData> data = InputData::create(button);
    _inputList.set(button, data);
    return data.get();
}

bool InputMouseData::isPressOr() const {
    for (const auto& entry : _inputList)
        if (entry.second->getPressed()) return true;
    return false;
}

void InputMouseData::buttonDown(int button, float x, float y) {
    getInputData(button)->applyPress();
    _movePoint.set(x, y);
    _startPoint.set(x, y);
}

// Unlike getInputData, the lookup creates nothing.
void InputMouseData::buttonUp(int button, float x, float y) {
    // A button never seen going down has no record to release; the
    // position is taken all the same.
    if (const auto* found = _inputList.find(button)) (*found)->applyRelease();
    _movePoint.set(x, y);
}

void InputMouseData::moveTo(float x, float y) {
    setPoint(x, y);
    _move = true;
    _moveSeen = false;
    // Without a held button this is hovering, so the drag position stays.
    if (isPressOr()) _movePoint.set(x, y);
}

void InputMouseData::update() {
    for (auto& entry : _inputList) entry.second->endFrame();
    if (_moveSeen) _move = false;
    _moveSeen = true;
    // In the frame of a scroll the wheel keeps its fresh state.
    if (_wheelSeen) updateWheel();
    _wheelSeen = true;
}

// One scroll plays out over four frames: triggered with the amounts, the
// amounts moved to OldScrollPoint, released, then all clear.
void InputMouseData::updateWheel() {
    const engine::Vec2 zero;
    if (_wheelRelease) {
        _wheelRelease = false;
        _scrollPoint = zero;
        _oldScrollPoint = zero;
    } else {
        // Scroll (0, -3): the first call here makes old (0, -3) and current zero, the second
        // raises release, the third clears all. A zero scroll never raises release.
        if (!_wheelTrigger && _scrollPoint == zero && _oldScrollPoint != zero) _wheelRelease = true;
        if (!_wheelRelease) {
            _oldScrollPoint = _scrollPoint;
            _scrollPoint = zero;
        }
    }
    _wheelTrigger = false;
}

void InputMouseData::reset() {
    _point = _oldPoint = _movePoint = _startPoint = _scrollPoint = _oldScrollPoint = engine::Vec2();
    _move = _moveSeen = false;
    _wheelTrigger = _wheelRelease = _wheelSeen = false;
    // A button still held loses its record, so its later release changes only the position.
    _inputList.clear();
}

engine::Vec2 InputMouseData::CalcTransLeftUp(const engine::Vec2& point, const engine::Size& fromSize,
                                             const engine::Size& toSize) {
    static std::atomic<bool> warned{false};
    if ((fromSize.width == 0.0f || fromSize.height == 0.0f) && !warned.exchange(true))
        engine::Log::warning("Mouse position: the source area %gx%g is empty; reading 0 on its empty side",
                             fromSize.width, fromSize.height);
    const float x = fromSize.width != 0.0f ? toSize.width * point.x / fromSize.width : 0.0f;
    // Flips y: 180 of height 720 into height 1080 gives 1080 - 270 = 810.
    const float y =
        fromSize.height != 0.0f ? toSize.height - point.y * toSize.height / fromSize.height : toSize.height;
    return {x, y};
}
