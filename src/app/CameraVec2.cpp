#include "app/CameraVec2.h"

#include "app/EaseOut.h"

namespace zerv {

engine::RefPtr<CameraVec2> CameraVec2::create(const engine::Vec2& value) {
    engine::RefPtr<CameraVec2> timer(new CameraVec2());
    if (!timer->init(value)) return nullptr;
    return timer;
}

CameraVec2::CameraVec2(const CameraVec2& other)
    : EventTimer(other),
      _value(other._value),
      _targetValue(other._targetValue),
      _startValue(other._startValue),
      _preValue(other._preValue) {
    bindCallbacks();
}

CameraVec2& CameraVec2::operator=(const CameraVec2& other) {
    if (this == &other) return *this;
    EventTimer::operator=(other);
    _value = other._value;
    _targetValue = other._targetValue;
    _startValue = other._startValue;
    _preValue = other._preValue;
    bindCallbacks();
    return *this;
}

bool CameraVec2::init(const engine::Vec2& value) {
    if (!EventTimer::init()) return false;
    _value = _targetValue = _startValue = _preValue = value;
    setProcessingFunc(StepFunc{this});
    setEndFunc(EndFunc{this});
    return true;
}

void CameraVec2::bindCallbacks() {
    rebindCallbacks<StepFunc>(processingFuncs(), this);
    rebindCallbacks<EndFunc>(endFuncs(), this);
}

engine::Vec2 CameraVec2::setValue(const engine::Vec2& target, float seconds) {
    const engine::Vec2 before = _value;
    if (getState() != EnumState::Idle) {
        if (target == _targetValue) return before;
    } else if (target == _value) {
        seconds = 0.0f;
    }
    _targetValue = target;
    _startValue = _value;
    start(seconds);
    return before;
}

void CameraVec2::step() {
    _preValue = _value;
    _value = easeOut(_startValue, _targetValue, getElapsed(), getDuration());
}

void CameraVec2::finish() {
    _preValue = _value;
    _value = _targetValue;
}

}  // namespace zerv
