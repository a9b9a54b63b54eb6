#pragma once

#include "data/EventTimer.h"

namespace zerv {

// Moves one camera rotation (degrees) to a target over a number of seconds,
// easing out.
class CameraRotation : public EventTimer {
public:
    static engine::RefPtr<CameraRotation> create(float value);

    CameraRotation() = default;
    CameraRotation(const CameraRotation& other);
    CameraRotation& operator=(const CameraRotation& other);

    using EventTimer::init;
    virtual bool init(float value);

    // Starts a move to target unless the timer is already there (idle and
    // at target, or running toward target). Returns the value before.
    float setValue(float target, float seconds);
    float addValue(float delta, float seconds) { return setValue(_value + delta, seconds); }

    float getValue() const { return _value; }
    float getNextValue() const { return _targetValue; }
    float getStartValue() const { return _startValue; }
    float getPreValue() const { return _preValue; }
    bool isChanged() const { return _value != _preValue; }

private:
    struct StepFunc {
        CameraRotation* timer;
        void operator()(float) const { timer->step(); }
    };
    struct EndFunc {
        CameraRotation* timer;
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
