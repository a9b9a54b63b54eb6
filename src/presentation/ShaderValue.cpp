/*
 * Moves a float toward a target on the inherited timer: init hooks up the update and end handlers,
 * setValue records the endpoints and starts the timer.
 */
#include "presentation/ShaderValue.h"

#include <utility>

namespace zerv {

engine::RefPtr<ShaderValue> ShaderValue::create(float value, bool ignored) {
    engine::RefPtr<ShaderValue> timer(new ShaderValue());
    return timer->init(value, ignored) ? timer : nullptr;
}

bool ShaderValue::init(float value, bool ignored) {
    if (!EventTimer::init()) return false;
    _value = _target = _startValue = _previousValue = value;
    _ignored = ignored;
    _seconds = 0.0f;
    setProcessingFunc([this](float) { onProcessing(); });
    setEndFunc([this] { onEnd(); });
    return true;
}

float ShaderValue::setValue(float target, float seconds, Callback onMoveEnd) {
    _onMoveEnd = std::move(onMoveEnd);
    // A move begun during another continues from the value reached, without a jump.
    _startValue = _value;
    _target = target;
    _seconds = seconds;
    start(seconds);
    return _value;
}

void ShaderValue::onProcessing() {
    _previousValue = _value;
    // Also keeps a zero duration out of the division below.
    if (_startValue == _target || _seconds <= 0.0f) {
        _value = _target;
        return;
    }
    const float elapsed = getElapsed();
    // From 0 to 1 over 2 seconds, 0.5 elapsed gives (1.5 * 0 + 0.5 * 1) / 2 = 0.25.
    _value = ((_seconds - elapsed) * _startValue + elapsed * _target) / _seconds;
}

void ShaderValue::onEnd() {
    _previousValue = _value;
    _value = _target;
    // The callback may start another move (with a callback of its own).
    const Callback onMoveEnd = std::exchange(_onMoveEnd, nullptr);
    // Runs from the local, so a callback stored by a setValue inside it survives.
    if (onMoveEnd) onMoveEnd();
}

}  // namespace zerv
