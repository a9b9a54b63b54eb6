/*
 * Moves an integer opacity from a start value to a target, driven by the callbacks of EventTimer.
 * init registers step for the running time and finish for the end; copies bind both callbacks to
 * themselves, because each carries a pointer to its timer.
 */
#include "scene/SceneSpriteOpacityTimer.h"

#include "app/Linear.h"

namespace zerv {

engine::RefPtr<SceneSpriteOpacityTimer> SceneSpriteOpacityTimer::create(int value) {
    engine::RefPtr<SceneSpriteOpacityTimer> timer(new SceneSpriteOpacityTimer());
    if (!timer->init(value)) return nullptr;
    return timer;
}

SceneSpriteOpacityTimer::SceneSpriteOpacityTimer(const SceneSpriteOpacityTimer& other)
    : EventTimer(other),
      _value(other._value),
      _targetValue(other._targetValue),
      _startValue(other._startValue),
      _preValue(other._preValue) {
    bindCallbacks();
}

SceneSpriteOpacityTimer& SceneSpriteOpacityTimer::operator=(const SceneSpriteOpacityTimer& other) {
    if (this == &other) return *this;
    EventTimer::operator=(other);
    _value = other._value;
    _targetValue = other._targetValue;
    _startValue = other._startValue;
    _preValue = other._preValue;
    // Must follow the base assignment, so that the callbacks change this timer's opacity and not
    // that of other.
    bindCallbacks();
    return *this;
}

bool SceneSpriteOpacityTimer::init(int value) {
    if (!EventTimer::init()) return false;
    _value = _targetValue = _startValue = _preValue = value;
    setProcessingFunc(StepFunc{this});
    setEndFunc(EndFunc{this});
    return true;
}

void SceneSpriteOpacityTimer::bindCallbacks() {
    rebindCallbacks<StepFunc>(processingFuncs(), this);
    rebindCallbacks<EndFunc>(endFuncs(), this);
}

void SceneSpriteOpacityTimer::step() {
    _preValue = _value;
    // The cast cuts off the fraction: halfway from 0 to 255 gives 127. A fade to 0 can therefore
    // read 0 shortly before it ends, so a value of 0 alone does not prove the end.
    _value = static_cast<int>(linear(static_cast<float>(_startValue), static_cast<float>(_targetValue),
                                     getElapsed(), getDuration()));
}

// The end lands exactly on the target, whatever the truncated steps gave.
void SceneSpriteOpacityTimer::finish() {
    _preValue = _value;
    _value = _targetValue;
}

}  // namespace zerv
