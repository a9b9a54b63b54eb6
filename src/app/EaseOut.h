#pragma once

namespace zerv {

// The ease-out move of the value timers: the remaining distance from start to
// target shrinks with the square of the time left, so the value moves fast at
// first and settles on the target when elapsed reaches duration. Works for
// floats and vectors alike.
template <class T>
T easeOut(const T& start, const T& target, float elapsed, float duration) {
    if (start == target || duration <= 0.0f) return target;
    const float left = duration - elapsed;
    return target + (start - target) * left * left / (duration * duration);
}

}  // namespace zerv
