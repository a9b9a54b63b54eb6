#pragma once

#include <chrono>
#include <cstdint>

namespace engine {

// Decides when the main loop starts its next frame.
//
// With vsync (swapping waits for the display) frames start right after the
// swap. The pacer checks that the display really paces them: when frames
// keep ending clearly faster than the interval (swap control ignored, a
// virtual display), it stops trusting vsync and sleeps instead.
//
// Sleeping: frames start one interval apart. A late frame (one that ended
// after the next start) moves the schedule: the next frame starts at once
// and the ones after it one interval apart from there. Missed frames are not
// made up by running frames back to back, since each frame is one fixed step
// of the game. The first frame after a start (or a new interval) is followed
// by one whole interval.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    explicit FramePacer(double interval);

    void setInterval(double interval);
    double getInterval() const { return _interval.count(); }
    // Whether the swap waits for the display.
    void setVsync(bool vsync);
    bool isVsyncTrusted() const { return _vsync; }

    // A frame (including its swap) ended at now: the time the next frame
    // starts (now or later; sleep until then).
    Clock::time_point frameEnded(Clock::time_point now);

private:
    // Frames measured before vsync is judged, and the share of the interval
    // under which a frame counts as unpaced.
    static constexpr int kVsyncProbeFrames = 30;
    static constexpr double kUnpacedShare = 0.75;

    std::chrono::duration<double> _interval;
    bool _vsync = false;
    bool _started = false;
    Clock::time_point _nextStart;
    Clock::time_point _lastEnd;
    int _probed = 0;
    int _unpaced = 0;
};

}  // namespace engine
