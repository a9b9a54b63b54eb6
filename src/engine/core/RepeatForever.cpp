/*
 * Drives an inner interval action through step and restarts it on the same target whenever it
 * reports being done. The inner action keeps the time, so progress is read from it and not from
 * this object.
 */
#include "engine/core/RepeatForever.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

RefPtr<RepeatForever> RepeatForever::create(ActionInterval* action) {
    RefPtr<RepeatForever> repeat(new RepeatForever());
    return repeat->initWithAction(action) ? repeat : nullptr;
}

bool RepeatForever::initWithAction(ActionInterval* action) {
    if (!action) {
        Log::warning("RepeatForever: no action to repeat");
        return false;
    }
    _innerAction = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void RepeatForever::stop() {
    _innerAction->stop();
    ActionInterval::stop();
}

void RepeatForever::step(float dt) {
    _innerAction->step(dt);
    if (_innerAction->isDone()) {
        const float duration = _innerAction->getDuration();
        float diff = _innerAction->getElapsed() - duration;
        // A frame longer than a round drops the whole rounds it skipped: with duration 2 and
        // elapsed 7, diff goes from 5 to 1. The zero check keeps fmod from returning NaN.
        if (duration > 0.0f && diff > duration) diff = std::fmod(diff, duration);
        _innerAction->startWithTarget(_target);
        // The restart's first tick (t = 0), then the carried-over time.
        _innerAction->step(0.0f);
        _innerAction->step(diff);
    }
}

}  // namespace engine
