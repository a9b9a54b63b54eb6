#include "engine/core/CallFunc.h"

namespace engine {

RefPtr<CallFunc> CallFunc::create(std::function<void()> function) {
    RefPtr<CallFunc> action(new CallFunc());
    action->_function = std::move(function);
    return action;
}

void CallFunc::execute() {
    if (_function) {
        // The function may stop this action (and release it): keep it alive.
        RefPtr<CallFunc> keep(this);
        std::function<void()> function = _function;
        function();
    }
}

void CallFunc::update(float time) {
    ActionInstant::update(time);
    execute();
}

}  // namespace engine
