#pragma once

#include "app/EaseOut.h"
#include "app/TweenTimer.h"
#include "engine/base/Vec2.h"

namespace zerv {

// Moves a vector (a scale, an anchor point, a layer position) to a target
// over a number of seconds, easing out component by component. The owner
// calls update(dt) once per frame and reads getValue().
class TimerVec2 : public TweenTimer<TimerVec2, engine::Vec2, easeOut<engine::Vec2>> {
public:
    using TweenTimer::getValue, TweenTimer::getInitialValue, TweenTimer::getTargetValue,
        TweenTimer::getStartValue, TweenTimer::isChanged;
    using TweenTimer::setValue, TweenTimer::addValue, TweenTimer::reset;
    const engine::Vec2& getOldValue() const { return getPreValue(); }
};

}  // namespace zerv
