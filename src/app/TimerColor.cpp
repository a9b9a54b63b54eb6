#include "app/TimerColor.h"

#include <cstdint>

#include "app/Linear.h"

namespace zerv {

engine::RefPtr<TimerColor> TimerColor::create(const engine::Color3B& color) {
    engine::RefPtr<TimerColor> timer(new TimerColor());
    if (!timer->init(color)) return nullptr;
    return timer;
}

TimerColor::TimerColor(const TimerColor& other)
    : EventTimer(other),
      _initialValue(other._initialValue),
      _value(other._value),
      _endValue(other._endValue),
      _startValue(other._startValue),
      _previousValue(other._previousValue) {
    bindCallbacks();
}

TimerColor& TimerColor::operator=(const TimerColor& other) {
    if (this == &other) return *this;
    EventTimer::operator=(other);
    _initialValue = other._initialValue;
    _value = other._value;
    _endValue = other._endValue;
    _startValue = other._startValue;
    _previousValue = other._previousValue;
    bindCallbacks();
    return *this;
}

bool TimerColor::init(const engine::Color3B& color) {
    if (!EventTimer::init()) return false;
    _initialValue = _value = _endValue = _startValue = _previousValue = color;
    setProcessingFunc(StepFunc{this});
    setEndFunc(EndFunc{this});
    return true;
}

void TimerColor::bindCallbacks() {
    rebindCallbacks<StepFunc>(processingFuncs(), this);
    rebindCallbacks<EndFunc>(endFuncs(), this);
}

engine::Color3B TimerColor::setValue(const engine::Color3B& color, float seconds) {
    const engine::Color3B before = _value;
    const bool idle = getState() == EnumState::Idle;
    if ((idle && color == _value) || (!idle && color == _endValue)) return before;
    _endValue = color;
    _startValue = _value;
    start(seconds);
    return before;
}

engine::Color3B TimerColor::addValue(const engine::Color3B& delta, float seconds) {
    const engine::Color3B target(static_cast<uint8_t>(_value.r + delta.r), static_cast<uint8_t>(_value.g + delta.g),
                                 static_cast<uint8_t>(_value.b + delta.b));
    return setValue(target, seconds);
}

void TimerColor::reset() { _value = _endValue = _startValue = _previousValue = _initialValue; }

void TimerColor::step() {
    _previousValue = _value;
    const float d = getDuration();
    const float t = getElapsed();
    // Per channel, truncated; a channel that does not change stays exact.
    const auto channel = [&](uint8_t from, uint8_t to) {
        return static_cast<uint8_t>(
            static_cast<int>(linear(static_cast<float>(from), static_cast<float>(to), t, d)));
    };
    _value = engine::Color3B(channel(_startValue.r, _endValue.r), channel(_startValue.g, _endValue.g),
                             channel(_startValue.b, _endValue.b));
}

void TimerColor::finish() {
    _previousValue = _value;
    _value = _endValue;
}

}  // namespace zerv
