#pragma once

#include <type_traits>

#include "data/EventTimer.h"

namespace zerv {

// The common body of the value timers: moves a value of type T from a start
// value to a target over a number of seconds, along
// Interpolate(start, target, elapsed, duration). init installs two callbacks
// on the event timer: every processing frame computes the value, and the end
// lands exactly on the target, whatever the steps gave. Each step keeps the
// value it replaces (the pre value), so isChanged tells whether the last step
// moved the value. A copy, or a timer assigned from another, rebinds those
// callbacks to itself, so it runs on its own values.
//
// Only create and init are public here: each timer publishes the other
// members its callers use, with `using` or under its own names. Derived is
// the timer class itself, the one create makes (and copies stay public on
// it).
template <class Derived, class T, T (*Interpolate)(const T&, const T&, float, float)>
class TweenTimer : public EventTimer {
protected:
    // Numbers pass and return by value, other values by reference.
    using Arg = std::conditional_t<std::is_arithmetic_v<T>, T, const T&>;

public:
    static engine::RefPtr<Derived> create(Arg value) {
        engine::RefPtr<Derived> timer(new Derived());
        if (!timer->init(value)) return nullptr;
        return timer;
    }

    using EventTimer::init;
    // Sets every value to value and installs the step and end callbacks.
    virtual bool init(Arg value) {
        if (!EventTimer::init()) return false;
        _initialValue = _value = _targetValue = _startValue = _preValue = value;
        setProcessingFunc(StepFunc{this});
        setEndFunc(EndFunc{this});
        return true;
    }

protected:
    TweenTimer() = default;
    TweenTimer(const TweenTimer& other)
        : EventTimer(other),
          _initialValue(other._initialValue),
          _value(other._value),
          _targetValue(other._targetValue),
          _startValue(other._startValue),
          _preValue(other._preValue) {
        bindCallbacks();
    }
    TweenTimer& operator=(const TweenTimer& other) {
        if (this == &other) return *this;
        EventTimer::operator=(other);
        _initialValue = other._initialValue;
        _value = other._value;
        _targetValue = other._targetValue;
        _startValue = other._startValue;
        _preValue = other._preValue;
        bindCallbacks();
        return *this;
    }

    // Starts a move to target unless the timer is already there (idle and
    // at target, or running toward target). Returns the value before.
    T setValue(Arg target, float seconds) {
        const T before = _value;
        const bool idle = getState() == EnumState::Idle;
        if ((idle && target == _value) || (!idle && target == _targetValue)) return before;
        moveBetween(before, target, seconds);
        return before;
    }
    // A move to value + delta, by the timer's own setValue.
    T addValue(Arg delta, float seconds) {
        return static_cast<Derived*>(this)->setValue(_value + delta, seconds);
    }
    // Values back to the initial value; a running move keeps running.
    void reset() { _value = _targetValue = _startValue = _preValue = _initialValue; }

    // (Re)starts the timer on a move from `from` to target.
    void moveBetween(Arg from, Arg target, float seconds) {
        _targetValue = target;
        _startValue = from;
        start(seconds);
    }
    // Lands on the target.
    void finish() {
        _preValue = _value;
        _value = _targetValue;
    }

    Arg getValue() const { return _value; }
    // Sets the value alone, with no move.
    void setCurrentValue(Arg value) { _value = value; }
    Arg getInitialValue() const { return _initialValue; }
    Arg getTargetValue() const { return _targetValue; }
    void setTargetValue(Arg value) { _targetValue = value; }
    Arg getStartValue() const { return _startValue; }
    void setStartValue(Arg value) { _startValue = value; }
    Arg getPreValue() const { return _preValue; }
    bool isChanged() const { return _value != _preValue; }

private:
    struct StepFunc {
        TweenTimer* timer;
        void operator()(float) const { timer->step(); }
    };
    struct EndFunc {
        TweenTimer* timer;
        void operator()() const { timer->finish(); }
    };

    void step() {
        _preValue = _value;
        _value = Interpolate(_startValue, _targetValue, getElapsed(), getDuration());
    }
    void bindCallbacks() {
        rebindCallbacks<StepFunc>(processingFuncs(), this);
        rebindCallbacks<EndFunc>(endFuncs(), this);
    }

    T _initialValue{};
    T _value{};
    T _targetValue{};
    T _startValue{};
    T _preValue{};
};

}  // namespace zerv
