#pragma once

#include "engine/core/ActionInterval.h"

namespace engine {

// Runs an interval action again and again; never done. The time left over
// when a round ends is carried into the next round.
class RepeatForever : public ActionInterval {
public:
    static RefPtr<RepeatForever> create(ActionInterval* action);
    bool initWithAction(ActionInterval* action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }

    ActionInterval* getInnerAction() const { return _innerAction.get(); }

protected:
    RepeatForever() = default;

    RefPtr<ActionInterval> _innerAction;
};

}  // namespace engine
