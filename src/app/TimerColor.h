#pragma once

#include "data/EventTimer.h"
#include "engine/base/Color.h"

namespace zerv {

// Moves a colour (a light intensity) to a target over a number of seconds,
// linearly per channel.
class TimerColor : public EventTimer {
public:
    static engine::RefPtr<TimerColor> create(const engine::Color3B& color);

    TimerColor() = default;
    TimerColor(const TimerColor& other);
    TimerColor& operator=(const TimerColor& other);

    using EventTimer::init;
    virtual bool init(const engine::Color3B& color);

    // Starts a change to color unless the timer is already there (idle and
    // at color, or running toward color). Returns the value before.
    engine::Color3B setValue(const engine::Color3B& color, float seconds);
    // Target = value + delta per channel, wrapping at 8 bits.
    engine::Color3B addValue(const engine::Color3B& delta, float seconds);
    void reset();

    const engine::Color3B& getValue() const { return _value; }
    // The colour the current change started from.
    const engine::Color3B& getPreValue() const { return _startValue; }
    const engine::Color3B& getEndValue() const { return _endValue; }
    const engine::Color3B& getInitialValue() const { return _initialValue; }
    bool isChanged() const { return _value != _previousValue; }

private:
    struct StepFunc {
        TimerColor* timer;
        void operator()(float) const { timer->step(); }
    };
    struct EndFunc {
        TimerColor* timer;
        void operator()() const { timer->finish(); }
    };
    void step();
    void finish();
    void bindCallbacks();

    engine::Color3B _initialValue;
    engine::Color3B _value;
    engine::Color3B _endValue;
    engine::Color3B _startValue;
    engine::Color3B _previousValue;
};

}  // namespace zerv
