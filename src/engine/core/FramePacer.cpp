#include "engine/core/FramePacer.h"

#include "engine/base/Log.h"

namespace engine {

FramePacer::FramePacer(double interval) : _interval(interval) {}

void FramePacer::setInterval(double interval) {
    if (!(interval > 0.0) || interval == _interval.count()) return;
    _interval = std::chrono::duration<double>(interval);
    _started = false;
    _probed = _unpaced = 0;
}

void FramePacer::setVsync(bool vsync) {
    _vsync = vsync;
    _started = false;
    _probed = _unpaced = 0;
}

FramePacer::Clock::time_point FramePacer::frameEnded(Clock::time_point now) {
    const auto interval = std::chrono::duration_cast<Clock::duration>(_interval);
    if (!_started) {
        _started = true;
        _lastEnd = now;
        _nextStart = now + interval;
        return _vsync ? now : _nextStart;
    }
    if (_vsync) {
        // The swap waited for the display: a period well under the
        // interval means it did not.
        if (now - _lastEnd < std::chrono::duration_cast<Clock::duration>(_interval * kUnpacedShare))
            ++_unpaced;
        _lastEnd = now;
        if (++_probed < kVsyncProbeFrames) return now;
        if (_unpaced * 2 > _probed) {
            Log::info("Director: the display does not pace the frames; sleeping instead");
            _vsync = false;
            _nextStart = now + interval;
            return _nextStart;
        }
        _probed = _unpaced = 0;
        return now;
    }
    _lastEnd = now;
    _nextStart += interval;
    // Late: start now and keep the interval from here, without catching up.
    if (_nextStart < now) _nextStart = now;
    return _nextStart;
}

}  // namespace engine
