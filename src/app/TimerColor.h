#pragma once

#include "app/Linear.h"
#include "app/TweenTimer.h"
#include "engine/base/Color.h"

namespace zerv {

// Moves a colour (a light intensity) to a target over a number of seconds,
// linearly per channel, truncating each step.
class TimerColor : public TweenTimer<TimerColor, engine::Color3B, linearTruncated> {
public:
    using TweenTimer::setValue;
    // Target = value + delta per channel, wrapping at 8 bits.
    engine::Color3B addValue(const engine::Color3B& delta, float seconds);
    using TweenTimer::reset;

    using TweenTimer::getValue, TweenTimer::getInitialValue, TweenTimer::isChanged;
    // The colour the current change started from.
    const engine::Color3B& getPreValue() const { return getStartValue(); }
    const engine::Color3B& getEndValue() const { return getTargetValue(); }
};

}  // namespace zerv
