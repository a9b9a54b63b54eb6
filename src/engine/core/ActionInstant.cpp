/*
 * Finishes an action in a single step; starting clears the flag, so it can run again.
 */
#include "engine/core/ActionInstant.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float /*dt*/) { update(1.0f); }

void ActionInstant::update(float /*time*/) { _done = true; }

}  // namespace engine
