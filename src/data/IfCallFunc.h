#pragma once

#include <functional>

#include "engine/core/ActionInstant.h"

namespace zerv {

// An instant action holding a condition. Inside a zerv::Sequence it holds
// the sequence until the condition returns true, asking it at most once per
// frame (execute remembers the answer until the next update). Run on its
// own it is an ordinary instant action: done in one step, never asking.
class IfCallFunc : public engine::ActionInstant {
public:
    using Condition = std::function<bool()>;

    static engine::RefPtr<IfCallFunc> create(const Condition& func);

    bool initWithFunction(const Condition& func);

    // The condition's answer: asked now unless it was already asked since the
    // last update (or there is none), in which case the last answer.
    virtual bool execute();
    // The last answer.
    virtual bool result() const { return _lastResult; }

    // Clears the asked mark, so the next execute asks again.
    void update(float time) override;

    // A new action with the same condition and no answer yet.
    virtual engine::RefPtr<IfCallFunc> clone() const;
    virtual engine::RefPtr<IfCallFunc> reverse() const { return clone(); }

protected:
    IfCallFunc() = default;

private:
    Condition _func;
    bool _lastResult = false;
    bool _executed = false;
};

}  // namespace zerv
