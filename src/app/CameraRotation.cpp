/*
 * Eases one rotation value from a start to a target. setValue records both ends and starts the
 * timer, step recomputes the value from the elapsed time, and finish lands on the exact target.
 * The step and end functions hold a pointer to their object, so a copy has to rebind them to
 * itself.
 */
#include "app/CameraRotation.h"

#include "app/EaseOut.h"

namespace zerv {

engine::RefPtr<CameraRotation> CameraRotation::create(float value) {
    engine::RefPtr<CameraRotation> timer(new CameraRotation());
    if (!timer->init(value)) return nullptr;
    return timer;
}

CameraRotation::CameraRotation(const CameraRotation& other)
    : EventTimer(other),
      _value(other._value),
      _targetValue(other._targetValue),
      _startValue(other._startValue),
      _preValue(other._preValue) {
    bindCallbacks();
}

CameraRotation& CameraRotation::operator=(const CameraRotation& other) {
    if (this == &other) return *this;
    EventTimer::operator=(other);
    _value = other._value;
    _targetValue = other._targetValue;
    _startValue = other._startValue;
    _preValue = other._preValue;
    bindCallbacks();
    return *this;
}

bool CameraRotation::init(float value) {
    if (!EventTimer::init()) return false;
    _value = _targetValue = _startValue = _preValue = value;
    setProcessingFunc(StepFunc{this});
    setEndFunc(EndFunc{this});
    return true;
}

void CameraRotation::bindCallbacks() {
    rebindCallbacks<StepFunc>(processingFuncs(), this);
    rebindCallbacks<EndFunc>(endFuncs(), this);
}

float CameraRotation::setValue(float target, float seconds) {
    const float before = _value;
    const bool idle = getState() == EnumState::Idle;
    // Idle compares with the value, running with the target, so repeating a request under way does
    // not restart the ease.
    if ((idle && target == _value) || (!idle && target == _targetValue)) return before;
    _startValue = _value;
    _targetValue = target;
    start(seconds);
    return before;
}

void CameraRotation::step() {
    _preValue = _value;
    _value = easeOut(_startValue, _targetValue, getElapsed(), getDuration());
}

void CameraRotation::finish() {
    // The value before the final jump is kept, as in step.
    _preValue = _value;
    _value = _targetValue;
}

}  // namespace zerv
