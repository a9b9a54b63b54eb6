#pragma once

#include "engine/core/FiniteTimeAction.h"

namespace engine {

// An action that runs over its duration. Each frame step(dt) advances the
// elapsed time and calls update(clamp(elapsed / duration, 0, 1)). The first
// step after startWithTarget does not advance: it applies t = 0, so an action
// started during frame N shows progress dt at frame N + 2. The action is done
// after the step where elapsed reaches the duration (update(1) was applied).
//
// Runtime actions derive from this class: call initWithDuration in their
// init and override update (and startWithTarget / stop when needed, calling
// the base).
class ActionInterval : public FiniteTimeAction {
public:
    // A zero duration becomes FLT_EPSILON, so t is defined (the action then
    // takes two steps: t = 0, then t = 1).
    bool initWithDuration(float duration);

    float getElapsed() const { return _elapsed; }
    bool isDone() const override { return _done; }
    void step(float dt) override;
    void startWithTarget(Node* target) override;

protected:
    ActionInterval() = default;

    float _elapsed = 0.0f;
    bool _firstTick = true;
    bool _done = false;
};

}  // namespace engine
