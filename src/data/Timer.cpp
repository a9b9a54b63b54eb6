/*
 * Measures laps as the difference between the clock and _startTime, and folds them into the
 * running statistics through recordLap. The state decides what counts: stop records only while
 * running, and laptime needs an earlier start.
 */
#include "data/Timer.h"

#include "engine/base/LogDebug.h"

namespace zerv {

engine::RefPtr<Timer> Timer::create() {
    engine::RefPtr<Timer> timer(new Timer());
    if (!timer->init()) return nullptr;
    return timer;
}

bool Timer::init() {
    reset();
    return true;
}

void Timer::reset() {
    _state = EnumState::Idle;
    _startTime = Clock::time_point{};
    _totalTime = 0;
    // Starts at the largest value so that the first lap replaces it, whatever its length.
    _minTime = INT64_MAX;
    _maxTime = 0;
    _lastTime = 0;
    _lapCount = 0;
}

void Timer::start() {
    // Starting again while running drops the unfinished lap unrecorded; the statistics so far
    // stay.
    _startTime = Clock::now();
    _state = EnumState::Running;
}

void Timer::stop() {
    if (_state != EnumState::Running) return;
    recordLap(microsecondsSinceStart(Clock::now()));
    _state = EnumState::Stopped;
}

void Timer::laptime() {
    if (_state == EnumState::Idle) return;
    // The lap is taken before _startTime moves, since microsecondsSinceStart subtracts that field.
    const int64_t lap = microsecondsSinceStart(Clock::now());
    _startTime = Clock::now();
    recordLap(lap);
}

int64_t Timer::microsecondsSinceStart(Clock::time_point now) const {
    return std::chrono::duration_cast<std::chrono::microseconds>(now - _startTime).count();
}

void Timer::recordLap(int64_t lap) {
    if (lap > _maxTime) _maxTime = lap;
    if (lap < _minTime) _minTime = lap;
    _totalTime += lap;
    _lastTime = lap;
    ++_lapCount;
}

void Timer::dump() const {
    engine::logDebug("------------------------------");
    engine::logDebug("Total Sec: %f", getSeconds());
    engine::logDebug("Last Sec: %f", getLastSeconds());
    engine::logDebug("MinMax Sec: %f,%f", getMinSeconds(), getMaxSeconds());
    engine::logDebug("Average Sec(%lu): %f", getCount(), getAverageSeconds());
}

}  // namespace zerv
