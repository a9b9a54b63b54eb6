#pragma once

#include "data/EventTimer.h"

namespace zerv {

// Moves a float (a rotation, a gravity direction) to a target over a number
// of seconds, easing out: fast at first, slow at the end. The owner calls
// update(dt) once per frame and reads getValue().
class TimerFloat : public EventTimer {
public:
    static engine::RefPtr<TimerFloat> create(float initialValue);

    TimerFloat() = default;
    TimerFloat(const TimerFloat& other);
    TimerFloat& operator=(const TimerFloat& other);

    using EventTimer::init;
    // Sets every value to value and installs the easing and end callbacks.
    virtual bool init(float value);

    // Starts a move to target unless the timer is already there (idle and
    // at target, or running toward target). Returns the value before.
    float setValue(float target, float seconds);
    float addValue(float delta, float seconds) { return setValue(_value + delta, seconds); }
    // Values back to the initial value; a running move keeps running.
    void reset();

    float getValue() const { return _value; }
    float getInitialValue() const { return _initialValue; }
    float getTargetValue() const { return _targetValue; }
    float getStartValue() const { return _startValue; }
    float getOldValue() const { return _oldValue; }
    bool isChanged() const { return _value != _oldValue; }

private:
    struct StepFunc {
        TimerFloat* timer;
        void operator()(float) const { timer->step(); }
    };
    struct EndFunc {
        TimerFloat* timer;
        void operator()() const { timer->finish(); }
    };
    void step();
    void finish();
    void bindCallbacks();

    float _initialValue = 0.0f;
    float _value = 0.0f;
    float _targetValue = 0.0f;
    float _startValue = 0.0f;
    float _oldValue = 0.0f;
};

}  // namespace zerv
