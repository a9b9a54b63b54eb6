#pragma once

#include <chrono>
#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// A profiling stopwatch: measures laps in whole microseconds on the
// monotonic clock (wall-clock jumps would give negative or huge laps) and
// keeps total, last, minimum and maximum lap times and a lap count.
class Timer : public engine::Ref {
public:
    enum class EnumState : int32_t { Idle = 0, Running = 1, Stopped = 2 };
    using Clock = std::chrono::steady_clock;

    static engine::RefPtr<Timer> create();

    ~Timer() override = default;
    virtual bool init();

    void start();
    // Ends the running lap and records it; nothing unless running.
    void stop();
    // Records the time since the last start or lap and starts a new lap;
    // works while running or stopped, keeps the state.
    void laptime();
    void reset();

    float getSeconds() const { return toSeconds(_totalTime); }
    float getLastSeconds() const { return toSeconds(_lastTime); }
    float getMinSeconds() const { return toSeconds(_minTime); }
    float getMaxSeconds() const { return toSeconds(_maxTime); }
    // Total seconds per lap; not finite before the first lap.
    float getAverageSeconds() const { return getSeconds() / static_cast<float>(_lapCount); }
    unsigned long getCount() const { return _lapCount; }
    EnumState getState() const { return _state; }

    // Writes the statistics to the engine log as debugging detail (never to
    // the terminal).
    void dump() const;

private:
    static float toSeconds(int64_t microseconds) { return static_cast<float>(microseconds) / 1000000.0f; }
    void recordLap(int64_t lap);
    int64_t microsecondsSinceStart(Clock::time_point now) const;

    EnumState _state = EnumState::Idle;
    Clock::time_point _startTime{};
    int64_t _totalTime = 0;
    int64_t _minTime = INT64_MAX;
    int64_t _maxTime = 0;
    int64_t _lastTime = 0;
    uint32_t _lapCount = 0;
};

}  // namespace zerv
