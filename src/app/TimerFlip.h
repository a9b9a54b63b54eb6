#pragma once

#include "data/EventTimer.h"

namespace zerv {

// Turns a flip over a number of seconds: a scale that runs linearly from 1
// to -1 (flipping) or from -1 to 1 (unflipping). The owner calls update(dt)
// once per frame and multiplies its scale by getScale().
class TimerFlip : public EventTimer {
public:
    static engine::RefPtr<TimerFlip> create();

    TimerFlip() = default;
    TimerFlip(const TimerFlip& other) = default;
    TimerFlip& operator=(const TimerFlip& other) = default;

    void update(float dt) override;
    void end() override;
    bool init() override;

    // Starts a turn from one flip to the other; nothing when both are equal.
    void start(bool fromFlipped, bool toFlipped, float seconds);
    using EventTimer::start;

    virtual float getScale() const { return _scale; }
    bool getFlip() const { return _scale < 0.0f; }
    static bool getFlip(float scale) { return scale < 0.0f; }
    // Scales back to unflipped; a running turn keeps running.
    void reset();

    float getFromScale() const { return _fromScale; }
    float getToScale() const { return _toScale; }

private:
    float _fromScale = 1.0f;
    float _toScale = 1.0f;
    float _scale = 1.0f;
};

}  // namespace zerv
