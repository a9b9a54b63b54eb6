#pragma once

#include "app/EaseOut.h"
#include "app/TweenTimer.h"

namespace zerv {

// Moves one camera rotation (degrees) to a target over a number of seconds,
// easing out.
class CameraRotation : public TweenTimer<CameraRotation, float, easeOut<float>> {
public:
    using TweenTimer::getValue, TweenTimer::getStartValue, TweenTimer::getPreValue, TweenTimer::isChanged;
    using TweenTimer::setValue, TweenTimer::addValue;
    float getNextValue() const { return getTargetValue(); }
};

}  // namespace zerv
