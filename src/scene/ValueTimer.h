#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>

#include "app/Linear.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

// Moves one value of type T (float or engine::Vec2) to a target over a
// number of seconds, one step per update, through the interpolation its
// owner installs (none after construction: the value then jumps to the
// target at the first update). A plain reference-counted object, not an
// event timer.
//
// States: Idle -> (moveTo) Started -> Running ... -> Finished -> Idle, one
// per update. A move of 0 seconds passes Started and Finished in its first
// update and is idle after the next.
enum class EnumValueTimerState : int32_t { Idle = 0, Started = 1, Running = 2, Finished = 5 };

template <class T>
class ValueTimer : public engine::Ref {
public:
    using EnumState = EnumValueTimerState;

    // (start value, end value, duration, time) -> the value at that time.
    using Interpolation = std::function<T(const T& start, const T& end, float duration, float time)>;

    static engine::RefPtr<ValueTimer> create(const T& value) {
        engine::RefPtr<ValueTimer> timer(new ValueTimer());
        return timer->init(value) ? timer : nullptr;
    }

    // The straight line from start to end, the interpolation the scene and
    // the audio fades install.
    static T linearInterpolation(const T& start, const T& end, float duration, float time) {
        return linear(start, end, time, duration);
    }

    ~ValueTimer() override = default;

    virtual void update(float dt) {
        switch (_state) {
            case EnumState::Started:
                _previousValue = _value;
                _value = _endValue;
                _state = EnumState::Running;
                if (_time >= _duration) {
                    _state = EnumState::Finished;
                    return;
                }
                step(dt);
                break;
            case EnumState::Running:
                step(dt);
                break;
            case EnumState::Finished:
                _state = EnumState::Idle;
                break;
            case EnumState::Idle:
                break;
        }
    }

    // Runs the move again from the start over duration; the values stay.
    virtual void restart(float duration) {
        _state = EnumState::Started;
        _duration = duration;
        _time = 0.0f;
    }

    // Starts over at start and moves to end.
    virtual void set(const T& end, const T& start, float duration) {
        init(start);
        moveTo(end, duration);
    }

    // Nothing when the timer already holds the target (idle) or is already
    // moving to it. A move of 0 seconds sets the value at once.
    virtual void moveTo(const T& target, float duration) {
        if (_state == EnumState::Idle ? target == _value : target == _endValue) return;
        if (duration == 0.0f) _value = target;
        _endValue = target;
        _startValue = _value;
        _state = EnumState::Started;
        _duration = duration;
        _time = 0.0f;
    }

    virtual void finish() {
        _previousValue = _value;
        _value = _endValue;
        _state = EnumState::Finished;
    }

    virtual bool init(const T& value) {
        _time = 0.0f;
        _duration = 0.0f;
        _state = EnumState::Idle;
        _value = _endValue = _startValue = _previousValue = value;
        _flag = true;
        return true;
    }

    virtual EnumState getState() const { return _state; }

    virtual const T& getValue() const { return _value; }
    virtual void setValue(const T& value) { _value = value; }
    virtual const T& getEndValue() const { return _endValue; }
    virtual void setEndValue(const T& value) { _endValue = value; }
    virtual const T& getStartValue() const { return _startValue; }
    virtual void setStartValue(const T& value) { _startValue = value; }
    virtual const T& getPreviousValue() const { return _previousValue; }
    virtual void setPreviousValue(const T& value) { _previousValue = value; }
    // True once init has run.
    virtual bool getFlag() const { return _flag; }
    virtual void setFlag(bool flag) { _flag = flag; }

    void setInterpolation(Interpolation interpolation) { _interpolation = std::move(interpolation); }
    float getTime() const { return _time; }
    float getDuration() const { return _duration; }

protected:
    ValueTimer() = default;

private:
    void step(float dt) {
        _time = std::min(_time + dt, _duration);
        _previousValue = _value;
        if (_interpolation) _value = _interpolation(_startValue, _endValue, _duration, _time);
        if (_time >= _duration) finish();
    }

    EnumState _state = EnumState::Idle;
    float _time = 0.0f;
    float _duration = 0.0f;
    T _value{};
    T _endValue{};
    T _startValue{};
    T _previousValue{};
    bool _flag = false;
    Interpolation _interpolation;
};

using ValueTimerFloat = ValueTimer<float>;
using ValueTimerVec2 = ValueTimer<engine::Vec2>;

}  // namespace zerv
