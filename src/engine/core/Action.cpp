/*
 * Binds an action to its target; stop clears the current target but keeps the original one.
 */
#include "engine/core/Action.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() { _target = nullptr; }

void Action::step(float /*dt*/) {}

void Action::update(float /*time*/) {}

}  // namespace engine
