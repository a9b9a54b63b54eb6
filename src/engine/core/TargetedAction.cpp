/*
 * Wraps an action so that it runs on a fixed node, whatever node the wrapper is started with. The
 * wrapper takes over the action's duration, so progress passes through update unchanged, and it
 * forwards start and stop together with its own.
 */
#include "engine/core/TargetedAction.h"

#include "engine/base/Log.h"
#include "engine/core/Node.h"

namespace engine {

TargetedAction::TargetedAction() = default;
TargetedAction::~TargetedAction() = default;

RefPtr<TargetedAction> TargetedAction::create(Node* target, FiniteTimeAction* action) {
    RefPtr<TargetedAction> targeted(new TargetedAction());
    return targeted->initWithTarget(target, action) ? targeted : nullptr;
}

bool TargetedAction::initWithTarget(Node* target, FiniteTimeAction* action) {
    if (!target || !action) {
        Log::warning("TargetedAction: a target and an action are needed");
        return false;
    }
    ActionInterval::initWithDuration(action->getDuration());
    _forcedTarget = target;
    _action = action;
    return true;
}

Node* TargetedAction::getForcedTarget() const { return _forcedTarget.get(); }

void TargetedAction::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The node passed in goes only to the base class; the wrapped action gets the forced one.
    _action->startWithTarget(_forcedTarget.get());
}

void TargetedAction::stop() {
    _action->stop();
    ActionInterval::stop();
}

void TargetedAction::update(float t) { _action->update(t); }

}  // namespace engine
