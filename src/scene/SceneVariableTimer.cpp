/*
 * Adds each frame's seconds to a play variable, or takes them off, reading the current value back
 * each time, so a value written elsewhere while the timer runs is counted on from there.
 */
#include "scene/SceneVariableTimer.h"

#include <algorithm>

namespace zerv {

engine::RefPtr<SceneVariableTimer> SceneVariableTimer::create(data::PlayVariableData* variable,
                                                              EnumCountType countType) {
    engine::RefPtr<SceneVariableTimer> timer(new SceneVariableTimer());
    return timer->init(variable, countType) ? timer : nullptr;
}

bool SceneVariableTimer::init(data::PlayVariableData* variable, EnumCountType countType) {
    if (!variable) return false;
    _countType = countType;
    _variableData = variable;
    _elapsed = -1.0f;
    return true;
}

void SceneVariableTimer::start(double value) {
    _variableData->setValue(value);
    _elapsed = 0.0f;
}

void SceneVariableTimer::end() {
    _elapsed = -1.0f;
}

void SceneVariableTimer::update(float dt) {
    if (!isRunning()) return;
    _elapsed += dt;
    const double value = _variableData->getValue();
    // A countdown at 0.01 with a dt of 0.016 lands on 0, not on -0.006, and the timer still counts
    // as running there.
    _variableData->setValue(_countType == EnumCountType::CountDown ? std::max(0.0, value - dt) : value + dt);
}

}  // namespace zerv
