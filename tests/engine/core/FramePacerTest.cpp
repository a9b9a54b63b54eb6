// Frame pacing: when the main loop starts its next frame, given when frames
// end (a made-up clock in milliseconds).
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/FramePacer.h"

using engine::FramePacer;

namespace {

FramePacer::Clock::time_point ms(double t) {
    return FramePacer::Clock::time_point(std::chrono::duration_cast<FramePacer::Clock::duration>(
        std::chrono::duration<double, std::milli>(t)));
}

double toMs(FramePacer::Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count();
}

// Runs frames that take the given times (ms), each starting when the pacer
// says; returns the start of every frame.
std::vector<double> starts(FramePacer& pacer, const std::vector<double>& durations) {
    std::vector<double> result;
    double start = 1000.0;
    for (double d : durations) {
        result.push_back(start);
        start = toMs(pacer.frameEnded(ms(start + d)));
    }
    result.push_back(start);
    return result;
}

void expectStarts(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3) << "frame " << i;
}

TEST(FramePacerTest, SleepingKeepsTheIntervalAndNeverMakesUpLateFrames) {
    struct Case {
        const char* name;
        std::vector<double> durations;
        std::vector<double> expected;  // frame starts
    };
    const Case cases[] = {
        {"on time", {2, 3, 2}, {1000, 1012, 1022, 1032}},
        // The second frame takes 25 ms: the third starts at once, the fourth
        // one interval after it (not at 1030, back to back).
        {"one late frame", {2, 25, 2, 2}, {1000, 1012, 1037, 1047, 1057}},
        // Frames slower than the interval follow one another (the first
        // frame after a start is followed by one whole interval).
        {"slow machine", {15, 15, 15}, {1000, 1025, 1040, 1055}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(0.010);
        expectStarts(starts(pacer, c.durations), c.expected);
    }
}

TEST(FramePacerTest, VsyncIsTrustedOnlyWhileTheDisplayPacesTheFrames) {
    // The display holds every swap until the next 10 ms refresh: frames
    // start right after the swap.
    FramePacer paced(0.010);
    paced.setVsync(true);
    double t = 1000.0;
    for (int i = 0; i < 100; ++i) {
        t += 10.0;
        EXPECT_EQ(toMs(paced.frameEnded(ms(t))), t) << "frame " << i;
    }
    EXPECT_TRUE(paced.isVsyncTrusted());

    // Swaps that do not wait (a virtual display): after a short probe the
    // pacer sleeps to the interval instead.
    FramePacer unpaced(0.010);
    unpaced.setVsync(true);
    t = 1000.0;
    double next = t;
    for (int i = 0; i < 60; ++i) {
        t = next + 1.0;
        next = toMs(unpaced.frameEnded(ms(t)));
    }
    EXPECT_FALSE(unpaced.isVsyncTrusted());
    const double a = next;
    const double b = toMs(unpaced.frameEnded(ms(a + 1.0)));
    EXPECT_NEAR(b - a, 10.0, 1e-3);
}

TEST(FramePacerTest, ANewIntervalStartsAFreshSchedule) {
    FramePacer pacer(0.010);
    EXPECT_NEAR(toMs(pacer.frameEnded(ms(1002))), 1012, 1e-3);
    pacer.setInterval(0.020);
    EXPECT_DOUBLE_EQ(pacer.getInterval(), 0.020);
    EXPECT_NEAR(toMs(pacer.frameEnded(ms(1014))), 1034, 1e-3);
    EXPECT_NEAR(toMs(pacer.frameEnded(ms(1036))), 1054, 1e-3);
    pacer.setInterval(-1.0);  // refused
    EXPECT_DOUBLE_EQ(pacer.getInterval(), 0.020);
}

}  // namespace
