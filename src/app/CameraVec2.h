#pragma once

#include "app/EaseOut.h"
#include "app/TweenTimer.h"
#include "engine/base/Vec2.h"

namespace zerv {

// Moves a camera vector (position, layer position, zoom) to a target over a
// number of seconds, easing out component by component.
class CameraVec2 : public TweenTimer<CameraVec2, engine::Vec2, easeOut<engine::Vec2>> {
public:
    // While running, a target equal to the current target changes nothing.
    // While idle, a target equal to the value still runs the timer through
    // its states once more, ending at once. Returns the value before.
    engine::Vec2 setValue(const engine::Vec2& target, float seconds);
    using TweenTimer::addValue;

    using TweenTimer::getValue, TweenTimer::getStartValue, TweenTimer::getPreValue, TweenTimer::isChanged;
    const engine::Vec2& getNextValue() const { return getTargetValue(); }
};

}  // namespace zerv
