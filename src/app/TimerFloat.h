#pragma once

#include "app/EaseOut.h"
#include "app/TweenTimer.h"

namespace zerv {

// Moves a float (a rotation, a gravity direction) to a target over a number
// of seconds, easing out: fast at first, slow at the end. The owner calls
// update(dt) once per frame and reads getValue().
class TimerFloat : public TweenTimer<TimerFloat, float, easeOut<float>> {
public:
    using TweenTimer::getValue, TweenTimer::getInitialValue, TweenTimer::getTargetValue,
        TweenTimer::getStartValue, TweenTimer::isChanged;
    using TweenTimer::setValue, TweenTimer::addValue, TweenTimer::reset;
    float getOldValue() const { return getPreValue(); }
};

}  // namespace zerv
