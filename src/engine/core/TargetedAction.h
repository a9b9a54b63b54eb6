#pragma once

#include "engine/core/ActionInterval.h"

namespace engine {

// Runs an action on another node than the one it runs on (typically inside a
// sequence of the first node). The other node is kept alive while the action
// exists.
class TargetedAction : public ActionInterval {
public:
    static RefPtr<TargetedAction> create(Node* target, FiniteTimeAction* action);
    bool initWithTarget(Node* target, FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    Node* getForcedTarget() const;

protected:
    TargetedAction();
    ~TargetedAction() override;

    RefPtr<Node> _forcedTarget;
    RefPtr<FiniteTimeAction> _action;
};

}  // namespace engine
