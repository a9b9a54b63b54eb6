#pragma once

#include "engine/core/FiniteTimeAction.h"

namespace engine {

// An action of no duration: its single step applies it and it is done.
// Subclasses override update (calling the base, which marks it done).
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return _done; }
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    void update(float time) override;

protected:
    ActionInstant() = default;

    bool _done = false;
};

}  // namespace engine
