/*
 * Caches a condition's answer between updates: execute asks once and sets a mark, which update
 * clears before running the base action.
 */
#include "data/IfCallFunc.h"

namespace zerv {

engine::RefPtr<IfCallFunc> IfCallFunc::create(const Condition& func) {
    engine::RefPtr<IfCallFunc> action(new IfCallFunc());
    return action->initWithFunction(func) ? action : nullptr;
}

bool IfCallFunc::initWithFunction(const Condition& func) {
    _func = func;
    _lastResult = false;
    _executed = false;
    return true;
}

bool IfCallFunc::execute() {
    // An empty function is never called, so its answer stays the false set by initWithFunction.
    if (!_func || _executed) return _lastResult;
    _lastResult = _func();
    _executed = true;
    return _lastResult;
}

void IfCallFunc::update(float time) {
    _executed = false;
    engine::ActionInstant::update(time);
}

engine::RefPtr<IfCallFunc> IfCallFunc::clone() const {
    return create(_func);
}

}  // namespace zerv
