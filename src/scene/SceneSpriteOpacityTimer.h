#pragma once

#include "data/EventTimer.h"

namespace zerv {

// The fade of a scene sprite: moves an integer opacity to a target over a
// number of seconds in a straight line, truncating each step. The sprite
// writes the target and the start value (its current value) itself, then
// starts the timer; it calls update(dt) once per frame and reads getValue().
class SceneSpriteOpacityTimer : public EventTimer {
public:
    // Sprites make theirs at opacity 0.
    static engine::RefPtr<SceneSpriteOpacityTimer> create(int value = 0);

    SceneSpriteOpacityTimer() = default;
    SceneSpriteOpacityTimer(const SceneSpriteOpacityTimer& other);
    SceneSpriteOpacityTimer& operator=(const SceneSpriteOpacityTimer& other);

    using EventTimer::init;
    virtual bool init(int value);

    int getValue() const { return _value; }
    void setValue(int value) { _value = value; }
    int getTargetValue() const { return _targetValue; }
    void setTargetValue(int value) { _targetValue = value; }
    int getStartValue() const { return _startValue; }
    void setStartValue(int value) { _startValue = value; }
    int getPreValue() const { return _preValue; }

private:
    struct StepFunc {
        SceneSpriteOpacityTimer* timer;
        void operator()(float) const { timer->step(); }
    };
    struct EndFunc {
        SceneSpriteOpacityTimer* timer;
        void operator()() const { timer->finish(); }
    };
    void step();
    void finish();
    void bindCallbacks();

    int _value = 0;
    int _targetValue = 0;
    int _startValue = 0;
    int _preValue = 0;
};

}  // namespace zerv
