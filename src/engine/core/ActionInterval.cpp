#include "engine/core/ActionInterval.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace engine {

namespace {
// Zero durations become FLT_EPSILON: t stays defined, and a sequence whose
// parts all last zero splits at 0, so every part runs in the first step.
constexpr float kMinimumDuration = FLT_EPSILON;
}

bool ActionInterval::initWithDuration(float duration) {
    _duration = std::fabs(duration) < kMinimumDuration ? kMinimumDuration : duration;
    _elapsed = 0.0f;
    _firstTick = true;
    _done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _elapsed = 0.0f;
    _firstTick = true;
    _done = false;
}

void ActionInterval::step(float dt) {
    if (_firstTick) {
        _firstTick = false;
        _elapsed = 0.0f;
    } else {
        _elapsed += dt;
    }
    const float t = std::max(0.0f, std::min(1.0f, _elapsed / _duration));
    update(t);
    _done = _elapsed >= _duration;
}

}  // namespace engine
