#pragma once

#include "app/Linear.h"
#include "app/TweenTimer.h"

namespace zerv {

// Turns a flip over a number of seconds: a scale that runs linearly from 1
// to -1 (flipping) or from -1 to 1 (unflipping). The owner calls update(dt)
// once per frame and multiplies its scale by getScale().
class TimerFlip : public TweenTimer<TimerFlip, float, linear<float>> {
public:
    static engine::RefPtr<TimerFlip> create();

    // Ready as constructed: unflipped, its callbacks installed.
    TimerFlip() { init(); }

    // Ends at once on the target scale.
    void end() override;
    bool init() override;

    // Starts a turn from one flip to the other; nothing when both are equal.
    void start(bool fromFlipped, bool toFlipped, float seconds);
    using EventTimer::start;

    virtual float getScale() const { return getValue(); }
    bool getFlip() const { return getValue() < 0.0f; }
    static bool getFlip(float scale) { return scale < 0.0f; }
    // Scales back to unflipped; a running turn keeps running.
    using TweenTimer::reset;

    float getFromScale() const { return getStartValue(); }
    float getToScale() const { return getTargetValue(); }
};

}  // namespace zerv
