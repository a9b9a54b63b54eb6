#pragma once

#include "data/EventTimer.h"
#include "engine/base/Vec2.h"

namespace zerv {

// Moves a vector (a scale, an anchor point, a layer position) to a target
// over a number of seconds, easing out component by component. The owner
// calls update(dt) once per frame and reads getValue().
class TimerVec2 : public EventTimer {
public:
    static engine::RefPtr<TimerVec2> create(const engine::Vec2& initialValue);

    TimerVec2() = default;
    TimerVec2(const TimerVec2& other);
    TimerVec2& operator=(const TimerVec2& other);

    using EventTimer::init;
    // Sets every value to value and installs the easing and end callbacks.
    virtual bool init(const engine::Vec2& value);

    // Starts a move to target unless the timer is already there (idle and
    // at target, or running toward target). Returns the value before.
    engine::Vec2 setValue(const engine::Vec2& target, float seconds);
    engine::Vec2 addValue(const engine::Vec2& delta, float seconds) { return setValue(_value + delta, seconds); }
    // Values back to the initial value; a running move keeps running.
    void reset();

    const engine::Vec2& getValue() const { return _value; }
    const engine::Vec2& getInitialValue() const { return _initialValue; }
    const engine::Vec2& getTargetValue() const { return _targetValue; }
    const engine::Vec2& getStartValue() const { return _startValue; }
    const engine::Vec2& getOldValue() const { return _oldValue; }
    bool isChanged() const { return _value != _oldValue; }

private:
    struct StepFunc {
        TimerVec2* timer;
        void operator()(float) const { timer->step(); }
    };
    struct EndFunc {
        TimerVec2* timer;
        void operator()() const { timer->finish(); }
    };
    void step();
    void finish();
    void bindCallbacks();

    engine::Vec2 _initialValue;
    engine::Vec2 _value;
    engine::Vec2 _targetValue;
    engine::Vec2 _startValue;
    engine::Vec2 _oldValue;
};

}  // namespace zerv
