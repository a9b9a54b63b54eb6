#pragma once

#include <functional>

#include "engine/core/ActionInstant.h"

namespace engine {

// Calls a function once, when reached.
class CallFunc : public ActionInstant {
public:
    static RefPtr<CallFunc> create(std::function<void()> function);
    virtual void execute();
    void update(float time) override;

protected:
    CallFunc() = default;

    std::function<void()> _function;
};

}  // namespace engine
