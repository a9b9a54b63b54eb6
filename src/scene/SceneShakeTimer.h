#pragma once

#include "data/EventTimer.h"

namespace zerv {

// One swing of a scene shake: moves an offset (pixels) to a target over a
// number of seconds in a straight line. The shake writes the target and the
// start value (its current value) itself, then starts the timer; it calls
// update(dt) once per frame and reads getValue().
class SceneShakeTimer : public EventTimer {
public:
    // The shake makes its two timers at 0.
    static engine::RefPtr<SceneShakeTimer> create(float value = 0.0f);

    SceneShakeTimer() = default;
    SceneShakeTimer(const SceneShakeTimer& other);
    SceneShakeTimer& operator=(const SceneShakeTimer& other);

    using EventTimer::init;
    virtual bool init(float value);

    float getValue() const { return _value; }
    void setValue(float value) { _value = value; }
    float getTargetValue() const { return _targetValue; }
    void setTargetValue(float value) { _targetValue = value; }
    float getStartValue() const { return _startValue; }
    void setStartValue(float value) { _startValue = value; }
    float getPreValue() const { return _preValue; }

private:
    struct StepFunc {
        SceneShakeTimer* timer;
        void operator()(float) const { timer->step(); }
    };
    struct EndFunc {
        SceneShakeTimer* timer;
        void operator()() const { timer->finish(); }
    };
    void step();
    void finish();
    void bindCallbacks();

    float _value = 0.0f;
    float _targetValue = 0.0f;
    float _startValue = 0.0f;
    float _preValue = 0.0f;
};

}  // namespace zerv
