/*
 * Plays a finite action in sequence and decides completion by counting finished rounds instead of
 * comparing elapsed time.
 */
#pragma once

#include "engine/core/ActionInterval.h"

namespace engine {

// Runs an action a number of times back to back.
class Repeat : public ActionInterval {
public:
    static RefPtr<Repeat> create(FiniteTimeAction* action, unsigned int times);
    bool initWithAction(FiniteTimeAction* action, unsigned int times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override { return _total == _times; }

    FiniteTimeAction* getInnerAction() const { return _innerAction.get(); }

protected:
    Repeat() = default;

    RefPtr<FiniteTimeAction> _innerAction;
    unsigned int _times = 0;
    // Rounds finished since the last start.
    unsigned int _total = 0;
    // Split at which the current round ends, as a fraction of the whole run.
    float _nextDt = 0.0f;
    bool _actionInstant = false;
};

}  // namespace engine
