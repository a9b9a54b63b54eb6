#pragma once

#include "app/Linear.h"
#include "app/TweenTimer.h"

namespace zerv {

// One swing of a scene shake: moves an offset (pixels) to a target over a
// number of seconds in a straight line. The shake writes the target and the
// start value (its current value) itself, then starts the timer; it calls
// update(dt) once per frame and reads getValue().
class SceneShakeTimer : public TweenTimer<SceneShakeTimer, float, linear<float>> {
public:
    // The shake makes its two timers at 0.
    static engine::RefPtr<SceneShakeTimer> create(float value = 0.0f) { return TweenTimer::create(value); }

    using TweenTimer::getValue, TweenTimer::getTargetValue, TweenTimer::setTargetValue,
        TweenTimer::getStartValue, TweenTimer::setStartValue, TweenTimer::getPreValue;
    void setValue(float value) { setCurrentValue(value); }
};

}  // namespace zerv
