/*
 * Plays fixtures through a real or null OpenAL device and checks positions, loops, pitch and
 * finish callbacks against elapsed time. The fixture restarts the engine in device mode for each
 * test and skips it when no device opens. The tests then pump update() in short sleeps, because
 * load results and finish callbacks are awaited while frames run. The streaming threshold picks
 * the path under test: 0 streams a file, 10 s lets the short fixtures be decoded whole and shared.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "AudioTestSupport.h"
#include "engine/audio/AudioEngine.h"

namespace {

using audiotest::fixture;
using engine::AudioEngine;
using Clock = std::chrono::steady_clock;

// The OpenAL path on whatever device opens (OpenAL Soft's null backend in
// CI, which mixes in real time without output). Times here are wall-clock,
// so the checks leave room for scheduling.
class AudioEngineDevice : public ::testing::Test {
protected:
    // The engine is ended first so that lazyInit() starts anew under the output mode set here. A
    // skip in SetUp keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        AudioEngine::end();
        AudioEngine::setOutputMode(AudioEngine::OutputMode::Device);
        AudioEngine::setStreamingThreshold(10.0f);
        ASSERT_TRUE(AudioEngine::lazyInit());
        if (!AudioEngine::isUsingDevice()) GTEST_SKIP() << "no OpenAL device opens here";
    }
    // Mode and threshold are static engine settings, so they are put back for the suites that run
    // later in the same process.
    void TearDown() override {
        AudioEngine::end();
        AudioEngine::setOutputMode(AudioEngine::OutputMode::Auto);
        AudioEngine::setStreamingThreshold(10.0f);
    }
    // Runs frames for `seconds` of wall time.
    static void runFor(double seconds) {
        // Each update gets the measured time since the last one, not the nominal 5 ms, because a
        // sleep may last longer than asked.
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        auto last = Clock::now();
        while (Clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            const auto now = Clock::now();
            AudioEngine::update(std::chrono::duration<float>(now - last).count());
            last = now;
        }
    }
};

TEST_F(AudioEngineDevice, PlaysStreamedAndSharedSoundsToTheEndWithOneCallback) {
    for (const float threshold : {0.0f, 10.0f}) {
        SCOPED_TRACE(threshold == 0.0f ? "streamed" : "decoded and shared");
        // Drops what the first round loaded, so the second round loads the file again under its
        // own threshold.
        AudioEngine::uncacheAll();
        AudioEngine::setStreamingThreshold(threshold);
        bool loaded = false;
        AudioEngine::preload(fixture("tone.mp3"), [&](bool ok) { loaded = ok; });
        // Up to 400 turns of at least 5 ms give the load 2 s or more. Loading before the clock
        // starts keeps it out of the timing below.
        for (int i = 0; i < 400 && !loaded; ++i) runFor(0.005);
        ASSERT_TRUE(loaded);

        const auto started = Clock::now();
        const int id = AudioEngine::play2d(fixture("tone.mp3"), false, 0.5f, 1.0f, 0.5f);
        ASSERT_GE(id, 0);
        int calls = 0;
        double endedAfter = 0;
        AudioEngine::setFinishCallback(id, [&](int audioID, const std::string&) {
            EXPECT_EQ(audioID, id);
            ++calls;
            endedAfter = std::chrono::duration<double>(Clock::now() - started).count();
        });
        runFor(0.5);
        const float t = AudioEngine::getCurrentTime(id);
        EXPECT_GT(t, 0.3f);
        EXPECT_LT(t, 0.9f);
        for (int i = 0; i < 400 && calls == 0; ++i) runFor(0.01);
        // Frames go on a little after the first callback, so that a second one would show up in
        // the count.
        runFor(0.1);
        EXPECT_EQ(calls, 1);
        // The sound lasts 1.5 s. The lower bound catches an end reported before the audio has
        // played out, the upper one leaves room for a slow machine.
        EXPECT_GT(endedAfter, 1.3);
        EXPECT_LT(endedAfter, 3.5);
        // A finished id is forgotten, and ERROR is what getState() gives for such an id.
        EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::ERROR);
    }
}

TEST_F(AudioEngineDevice, StreamedLoopWrapsAtTheLoopEnd) {
    AudioEngine::setStreamingThreshold(0.0f);
    const int id = AudioEngine::play2d(fixture("tone.ogg"), true);
    ASSERT_GE(id, 0);
    ASSERT_TRUE(AudioEngine::setCurrentTime(id, 2.3f));
    runFor(0.6);  // 0.2 s to the loop end at 2.5 s, then on from 1.0 s
    // About 0.4 s remain after the wrap, so the time should be near 1.4 s; without the wrap it
    // would be near 2.9 s.
    const float t = AudioEngine::getCurrentTime(id);
    EXPECT_GE(t, 1.0f);
    EXPECT_LT(t, 2.0f);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
}

TEST_F(AudioEngineDevice, SharedLoopWrapsAtTheLoopEnd) {
    bool loaded = false;
    AudioEngine::preload(fixture("loop.wav"), [&](bool ok) { loaded = ok; });
    // The 2 s file is below the 10 s threshold from SetUp, so it plays from shared samples.
    for (int i = 0; i < 400 && !loaded; ++i) runFor(0.005);
    ASSERT_TRUE(loaded);
    const int id = AudioEngine::play2d(fixture("loop.wav"), true, 1.0f, 1.0f, 0, 0, 0, 1.3f);
    ASSERT_GE(id, 0);
    runFor(0.5);  // loop 0.5 .. 1.5 s
    // From 1.3 s it takes 0.2 s to the loop end, then 0.3 s from 0.5 s, so about 0.8 s; without
    // the wrap it would be 1.8 s.
    const float t = AudioEngine::getCurrentTime(id);
    EXPECT_GE(t, 0.5f);
    EXPECT_LT(t, 1.1f);
}

TEST_F(AudioEngineDevice, PauseHoldsAndSeekMovesTheTime) {
    const int id = AudioEngine::play2d(fixture("tone.ogg"));
    ASSERT_GE(id, 0);
    runFor(0.3);
    AudioEngine::pause(id);
    // A few frames pass before the held time is read, so the pause has time to take effect on the
    // device.
    runFor(0.05);
    const float held = AudioEngine::getCurrentTime(id);
    runFor(0.4);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), held, 0.02);
    ASSERT_TRUE(AudioEngine::setCurrentTime(id, 2.0f));
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 2.0f, 0.01);
    runFor(0.2);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 2.0f, 0.01);  // still paused
    AudioEngine::resume(id);
    runFor(0.4);
    // 0.4 s on from 2.0 s is about 2.4 s, which also shows that the seek made while paused decides
    // where playback resumes.
    const float t = AudioEngine::getCurrentTime(id);
    EXPECT_GT(t, 2.2f);
    EXPECT_LT(t, 2.8f);
}

TEST_F(AudioEngineDevice, PitchChangesTheSpeed) {
    const int fast = AudioEngine::play2d(fixture("tone.ogg"), false, 1.0f, 2.0f);
    const int slow = AudioEngine::play2d(fixture("tone.ogg"), false, 1.0f, 0.5f);
    runFor(0.6);
    // After 0.6 s the times should be near 1.2 s and 0.3 s. Their ratio stays 4 even if the wait
    // runs long, since both sounds share the same delay.
    const float f = AudioEngine::getCurrentTime(fast), s = AudioEngine::getCurrentTime(slow);
    EXPECT_GT(f, 0.9f);
    EXPECT_LT(s, 0.45f);
    EXPECT_NEAR(f / s, 4.0f, 1.0f);
}

}  // namespace
