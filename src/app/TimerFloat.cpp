/*
 * Eases a float from its current value to a target. setValue() records both ends and starts the
 * timer, step() places the value by elapsed time, and finish() puts it exactly on the target. The
 * installed callbacks hold a pointer to their timer, so both copy operations rebind them.
 */
#include "app/TimerFloat.h"

#include "app/EaseOut.h"

namespace zerv {

engine::RefPtr<TimerFloat> TimerFloat::create(float initialValue) {
    engine::RefPtr<TimerFloat> timer(new TimerFloat());
    if (!timer->init(initialValue)) return nullptr;
    return timer;
}

TimerFloat::TimerFloat(const TimerFloat& other)
    : EventTimer(other),
      _initialValue(other._initialValue),
      _value(other._value),
      _targetValue(other._targetValue),
      _startValue(other._startValue),
      _oldValue(other._oldValue) {
    // Without this the copied callbacks would still act on the source timer.
    bindCallbacks();
}

TimerFloat& TimerFloat::operator=(const TimerFloat& other) {
    if (this == &other) return *this;
    EventTimer::operator=(other);
    _initialValue = other._initialValue;
    _value = other._value;
    _targetValue = other._targetValue;
    _startValue = other._startValue;
    _oldValue = other._oldValue;
    bindCallbacks();
    return *this;
}

bool TimerFloat::init(float value) {
    if (!EventTimer::init()) return false;
    _initialValue = _value = _targetValue = _startValue = _oldValue = value;
    setProcessingFunc(StepFunc{this});
    setEndFunc(EndFunc{this});
    return true;
}

void TimerFloat::bindCallbacks() {
    rebindCallbacks<StepFunc>(processingFuncs(), this);
    rebindCallbacks<EndFunc>(endFuncs(), this);
}

float TimerFloat::setValue(float target, float seconds) {
    const float before = _value;
    const bool idle = getState() == EnumState::Idle;
    // Asking again for the target of a running change keeps its timing. On the way from 0 to 10
    // and now at 4, a call with 10 changes nothing, while 20 starts a new change from 4.
    if ((idle && target == _value) || (!idle && target == _targetValue)) return before;
    _startValue = _value;
    _targetValue = target;
    start(seconds);
    return before;
}

void TimerFloat::reset() { _value = _targetValue = _startValue = _oldValue = _initialValue; }

void TimerFloat::step() {
    _oldValue = _value;
    _value = easeOut(_startValue, _targetValue, getElapsed(), getDuration());
}

void TimerFloat::finish() {
    _oldValue = _value;
    _value = _targetValue;
}

}  // namespace zerv
