/*
 * Eases a vector to a target in the same way as the float timer: setValue() fixes the two ends and
 * starts the clock, step() computes the value between them, and finish() closes the gap. Each
 * update first saves the value in _oldValue, so the last movement can be read as a difference.
 */
#include "app/TimerVec2.h"

#include "app/EaseOut.h"

namespace zerv {

engine::RefPtr<TimerVec2> TimerVec2::create(const engine::Vec2& initialValue) {
    engine::RefPtr<TimerVec2> timer(new TimerVec2());
    if (!timer->init(initialValue)) return nullptr;
    return timer;
}

TimerVec2::TimerVec2(const TimerVec2& other)
    : EventTimer(other),
      _initialValue(other._initialValue),
      _value(other._value),
      _targetValue(other._targetValue),
      _startValue(other._startValue),
      _oldValue(other._oldValue) {
    bindCallbacks();
}

TimerVec2& TimerVec2::operator=(const TimerVec2& other) {
    if (this == &other) return *this;
    EventTimer::operator=(other);
    _initialValue = other._initialValue;
    _value = other._value;
    _targetValue = other._targetValue;
    _startValue = other._startValue;
    _oldValue = other._oldValue;
    // The base assignment brings callbacks bound to the other timer, so this has to come after it.
    bindCallbacks();
    return *this;
}

bool TimerVec2::init(const engine::Vec2& value) {
    if (!EventTimer::init()) return false;
    _initialValue = _value = _targetValue = _startValue = _oldValue = value;
    setProcessingFunc(StepFunc{this});
    setEndFunc(EndFunc{this});
    return true;
}

void TimerVec2::bindCallbacks() {
    rebindCallbacks<StepFunc>(processingFuncs(), this);
    rebindCallbacks<EndFunc>(endFuncs(), this);
}

engine::Vec2 TimerVec2::setValue(const engine::Vec2& target, float seconds) {
    const engine::Vec2 before = _value;
    const bool idle = getState() == EnumState::Idle;
    if ((idle && target == _value) || (!idle && target == _targetValue)) return before;
    // Starting from the current value, not from the former target, avoids a jump when the target
    // changes halfway.
    _startValue = _value;
    _targetValue = target;
    start(seconds);
    return before;
}

// The timer itself is not stopped, but with both ends equal a running change has nowhere to go.
void TimerVec2::reset() { _value = _targetValue = _startValue = _oldValue = _initialValue; }

void TimerVec2::step() {
    _oldValue = _value;
    _value = easeOut(_startValue, _targetValue, getElapsed(), getDuration());
}

void TimerVec2::finish() {
    _oldValue = _value;
    _value = _targetValue;
}

}  // namespace zerv
