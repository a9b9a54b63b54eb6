#pragma once

#include <cstdint>

namespace zerv {

// One change of game speed: the factor in use, the factor the change sets,
// and how long the change lasts (1/300 s, -1 unlimited). A change set while
// time stands still (a zero step) waits until time runs again; an ended
// change stays in force for one more update.
class GameSpeed {
public:
    enum class State : int32_t { Idle = 0, Set = 1, Running = 2, Ended = 3 };

    GameSpeed() = default;
    GameSpeed(const GameSpeed&) = default;
    GameSpeed& operator=(const GameSpeed&) = default;
    virtual ~GameSpeed() = default;

    virtual int getDuration300() const { return _duration300; }
    virtual void setDuration300(int duration) { _duration300 = duration; }
    // Time the change has run, in 1/300 s.
    virtual float getDuration() const { return _duration; }
    virtual void setDuration(float duration) { _duration = duration; }
    virtual State getState() const { return _state; }
    virtual void setState(State state) { _state = state; }

    // A change to percent (100 normal speed) keeping the duration.
    void set(float percent);
    // A change to percent for duration300 (1/300 s, -1 unlimited).
    void set(float percent, float duration300);
    float getTimeScale() const { return _timeScale; }
    float getTargetScale() const { return _targetScale; }
    float getPreviousScale() const { return _previousScale; }
    // False once the change has ended and its last frame is over.
    bool update(float dt);

protected:
    void setTimeScale(float scale);

private:
    void run(float dt);

    float _timeScale = 1.0f;
    float _targetScale = 1.0f;
    float _previousScale = 1.0f;
    int _duration300 = -1;
    float _duration = 0.0f;
    State _state = State::Idle;
};

}  // namespace zerv
