#pragma once

#include "data/EventTimer.h"
#include "engine/base/Vec2.h"

namespace zerv {

// Moves a camera vector (position, layer position, zoom) to a target over a
// number of seconds, easing out component by component.
class CameraVec2 : public EventTimer {
public:
    static engine::RefPtr<CameraVec2> create(const engine::Vec2& value);

    CameraVec2() = default;
    CameraVec2(const CameraVec2& other);
    CameraVec2& operator=(const CameraVec2& other);

    using EventTimer::init;
    virtual bool init(const engine::Vec2& value);

    // While running, a target equal to the current target changes nothing.
    // While idle, a target equal to the value still runs the timer through
    // its states once more, ending at once. Returns the value before.
    engine::Vec2 setValue(const engine::Vec2& target, float seconds);
    engine::Vec2 addValue(const engine::Vec2& delta, float seconds) { return setValue(_value + delta, seconds); }

    const engine::Vec2& getValue() const { return _value; }
    const engine::Vec2& getNextValue() const { return _targetValue; }
    const engine::Vec2& getStartValue() const { return _startValue; }
    const engine::Vec2& getPreValue() const { return _preValue; }
    bool isChanged() const { return _value != _preValue; }

private:
    struct StepFunc {
        CameraVec2* timer;
        void operator()(float) const { timer->step(); }
    };
    struct EndFunc {
        CameraVec2* timer;
        void operator()() const { timer->finish(); }
    };
    void step();
    void finish();
    void bindCallbacks();

    engine::Vec2 _value;
    engine::Vec2 _targetValue;
    engine::Vec2 _startValue;
    engine::Vec2 _preValue;
};

}  // namespace zerv
