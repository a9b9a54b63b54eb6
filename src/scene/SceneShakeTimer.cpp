/*
 * Moves one float from a start value to a target in a straight line, driven by the callbacks of
 * EventTimer. init registers step for the running time and finish for the end, and both keep the
 * former value in _preValue. The callbacks carry a pointer to their timer, so copying has to bind
 * them anew.
 */
#include "scene/SceneShakeTimer.h"

#include "app/Linear.h"

namespace zerv {

engine::RefPtr<SceneShakeTimer> SceneShakeTimer::create(float value) {
    engine::RefPtr<SceneShakeTimer> timer(new SceneShakeTimer());
    if (!timer->init(value)) return nullptr;
    return timer;
}

SceneShakeTimer::SceneShakeTimer(const SceneShakeTimer& other)
    : EventTimer(other),
      _value(other._value),
      _targetValue(other._targetValue),
      _startValue(other._startValue),
      _preValue(other._preValue) {
    bindCallbacks();
}

SceneShakeTimer& SceneShakeTimer::operator=(const SceneShakeTimer& other) {
    if (this == &other) return *this;
    EventTimer::operator=(other);
    _value = other._value;
    _targetValue = other._targetValue;
    _startValue = other._startValue;
    _preValue = other._preValue;
    // Must follow the base assignment, so that the callbacks work on this timer and not on other.
    bindCallbacks();
    return *this;
}

bool SceneShakeTimer::init(float value) {
    if (!EventTimer::init()) return false;
    _value = _targetValue = _startValue = _preValue = value;
    setProcessingFunc(StepFunc{this});
    setEndFunc(EndFunc{this});
    return true;
}

void SceneShakeTimer::bindCallbacks() {
    rebindCallbacks<StepFunc>(processingFuncs(), this);
    rebindCallbacks<EndFunc>(endFuncs(), this);
}

void SceneShakeTimer::step() {
    _preValue = _value;
    // Computed afresh from the start value, so rounding does not add up over the frames.
    _value = linear(_startValue, _targetValue, getElapsed(), getDuration());
}

void SceneShakeTimer::finish() {
    _preValue = _value;
    _value = _targetValue;
}

}  // namespace zerv
