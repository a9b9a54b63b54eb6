/*
 * Maps the progress of the whole run, from 0 to 1, onto successive rounds of one inner action. The
 * total duration is the inner one times the count, and _nextDt holds the progress at which the
 * current round ends. startWithTarget sets that mark, so it has to run before update.
 */
#include "engine/core/Repeat.h"

#include <cfloat>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/ActionInstant.h"

namespace engine {

RefPtr<Repeat> Repeat::create(FiniteTimeAction* action, unsigned int times) {
    RefPtr<Repeat> repeat(new Repeat());
    return repeat->initWithAction(action, times) ? repeat : nullptr;
}

bool Repeat::initWithAction(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        Log::warning("Repeat: no action to repeat");
        return false;
    }
    initWithDuration(action->getDuration() * static_cast<float>(times));
    _times = times;
    _innerAction = action;
    _actionInstant = dynamic_cast<ActionInstant*>(action) != nullptr;
    _total = 0;
    return true;
}

void Repeat::startWithTarget(Node* target) {
    _total = 0;
    _nextDt = _innerAction->getDuration() / _duration;
    ActionInterval::startWithTarget(target);
    _innerAction->startWithTarget(target);
}

void Repeat::stop() {
    _innerAction->stop();
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (t >= _nextDt) {
        // One long frame can cross several splits, and each finished round still gets its final
        // update and a restart. With 4 rounds and t = 0.6, the splits at 0.25 and 0.5 pass and
        // _nextDt becomes 0.75.
        while (t >= _nextDt && _total < _times) {
            _innerAction->update(1.0f);
            ++_total;
            _innerAction->stop();
            _innerAction->startWithTarget(_target);
            _nextDt = _innerAction->getDuration() / _duration * static_cast<float>(_total + 1);
        }
        // The last round ends exactly at t = 1 even when rounding put the
        // split above it.
        if (std::fabs(t - 1.0f) < FLT_EPSILON && _total < _times) {
            _innerAction->update(1.0f);
            ++_total;
        }
        // An instant action has no partial state, and another update here would fire it once too
        // often.
        if (!_actionInstant) {
            if (_total == _times) {
                _innerAction->stop();
            } else {
                // The part of the current round already elapsed.
                _innerAction->update(t - (_nextDt - _innerAction->getDuration() / _duration));
            }
        }
    } else {
        // Progress within the round: with 4 rounds, t = 0.3 gives 1.2, so 0.2 of the second.
        _innerAction->update(std::fmod(t * static_cast<float>(_times), 1.0f));
    }
}

}  // namespace engine
