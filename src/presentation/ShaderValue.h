#pragma once

#include "data/EventTimer.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// The intensity of a shader (0..1) moving to a target over a number of
// seconds. Each update of a move interpolates linearly from the value at the
// start of the move to the target by the timer's elapsed time; the end of
// the move sets the target exactly (a move of 0 seconds does only that, on
// its first update). While ignored the value reads 0 but keeps moving.
class ShaderValue : public EventTimer {
public:
    static engine::RefPtr<ShaderValue> create(float value, bool ignored);

    ShaderValue(const ShaderValue&) = delete;
    ShaderValue& operator=(const ShaderValue&) = delete;

    using EventTimer::init;
    // All four values become value; registers the move callbacks.
    virtual bool init(float value, bool ignored);

    // Starts a move to target over seconds; returns the current value (not
    // the reading). onMoveEnd runs once when this move ends (a later move
    // drops it).
    float setValue(float target, float seconds, Callback onMoveEnd = {});
    // 0 while ignored, else the current value.
    float getValue() const { return _ignored ? 0.0f : _value; }

    virtual bool getIgnored() const { return _ignored; }
    virtual void setIgnored(bool ignored) { _ignored = ignored; }
    virtual float getSeconds() const { return _seconds; }
    virtual void setSeconds(float seconds) { _seconds = seconds; }

    float getTarget() const { return _target; }
    float getPreviousValue() const { return _previousValue; }

protected:
    ShaderValue() = default;

private:
    void onProcessing();
    void onEnd();

    float _value = 0.0f;
    float _target = 0.0f;
    float _startValue = 0.0f;
    float _previousValue = 0.0f;
    bool _ignored = false;
    float _seconds = 0.0f;
    Callback _onMoveEnd;
};

}  // namespace zerv
