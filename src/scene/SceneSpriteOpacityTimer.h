#pragma once

#include "app/Linear.h"
#include "app/TweenTimer.h"

namespace zerv {

// The fade of a scene sprite: moves an integer opacity to a target over a
// number of seconds in a straight line, truncating each step; the end lands
// exactly on the target, whatever the truncated steps gave. The sprite
// writes the target and the start value (its current value) itself, then
// starts the timer; it calls update(dt) once per frame and reads getValue().
class SceneSpriteOpacityTimer : public TweenTimer<SceneSpriteOpacityTimer, int, linearTruncated<int>> {
public:
    // Sprites make theirs at opacity 0.
    static engine::RefPtr<SceneSpriteOpacityTimer> create(int value = 0) { return TweenTimer::create(value); }

    using TweenTimer::getValue, TweenTimer::getTargetValue, TweenTimer::setTargetValue,
        TweenTimer::getStartValue, TweenTimer::setStartValue, TweenTimer::getPreValue;
    void setValue(int value) { setCurrentValue(value); }
};

}  // namespace zerv
