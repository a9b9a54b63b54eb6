#pragma once

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

namespace zerv {

// The straight move of the value timers: the value runs from start to target
// in proportion to the time, ((duration - elapsed) * start + elapsed * target)
// / duration. Equal ends (or no duration) give the target exactly, so a value
// that does not move never drifts by rounding. Vectors move per component.
template <class T>
T linear(const T& start, const T& target, float elapsed, float duration) {
    if (start == target || duration <= 0.0f) return target;
    return ((duration - elapsed) * start + elapsed * target) / duration;
}

inline engine::Vec2 linear(const engine::Vec2& start, const engine::Vec2& target, float elapsed,
                           float duration) {
    return {linear(start.x, target.x, elapsed, duration), linear(start.y, target.y, elapsed, duration)};
}

// Whole numbers (an opacity, a colour channel) move along the same line,
// truncated toward zero at every step.
template <class Int>
Int linearTruncated(const Int& start, const Int& target, float elapsed, float duration) {
    return static_cast<Int>(
        static_cast<int>(linear(static_cast<float>(start), static_cast<float>(target), elapsed, duration)));
}

// Colours move per channel, truncated.
inline engine::Color3B linearTruncated(const engine::Color3B& start, const engine::Color3B& target,
                                       float elapsed, float duration) {
    return {linearTruncated(start.r, target.r, elapsed, duration),
            linearTruncated(start.g, target.g, elapsed, duration),
            linearTruncated(start.b, target.b, elapsed, duration)};
}

}  // namespace zerv
