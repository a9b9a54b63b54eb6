/*
 * Tests the engine's playback rules in clock mode, where a sound advances only by the time passed
 * to update(). Nothing has to be waited for except background loads, so positions and ends can be
 * computed from frame counts: 30 frames are 0.5 s. The fixture starts a fresh engine for each test
 * and undoes the output mode and any file delegate afterwards. Some tests swap in files held in
 * memory to serve broken data or count reads. The last test lets the Director's loop drive the
 * engine instead of calling update() itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>
#include <tuple>
#include <vector>

#include "AudioTestSupport.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/core/Scheduler.h"

namespace {

using audiotest::fixture;
using engine::AudioEngine;

// The engine on its clock: what the player does without a sound device.
class AudioEngineClock : public ::testing::Test {
protected:
    // The old engine must end before the mode is set, and the mode must be set before lazyInit(),
    // which picks the output. The last check makes sure no device was opened, since real playback
    // would break the exact times below.
    void SetUp() override {
        AudioEngine::end();
        AudioEngine::setOutputMode(AudioEngine::OutputMode::Clock);
        AudioEngine::setStreamingThreshold(10.0f);
        ASSERT_TRUE(AudioEngine::lazyInit());
        ASSERT_FALSE(AudioEngine::isUsingDevice());
    }
    // Destroying the FileUtils instance removes a delegate that a test has set, so its in-memory
    // files can't serve the next test.
    void TearDown() override {
        AudioEngine::end();
        AudioEngine::setOutputMode(AudioEngine::OutputMode::Auto);
        engine::FileUtils::destroyInstance();
    }
    // Runs frames of 1/60 s.
    static void frames(int n) {
        for (int i = 0; i < n; ++i) AudioEngine::update(1.0f / 60.0f);
    }
};

// What the engine should report for a fixture. The duration is frames / rate, as in 66150 / 22050
// = 3.0 s.
struct InfoCase {
    const char* file;
    float duration;
    unsigned frames;
    unsigned rate;
    unsigned loopStart;
    unsigned loopLength;
};

const InfoCase kInfo[] = {
    {"tone.ogg", 3.0f, 66150, 22050, 22050, 33075},
    {"loop.wav", 2.0f, 16000, 8000, 4000, 8000},
    {"tone.mp3", 1.5f, 66150, 44100, AudioEngine::NO_LOOP, AudioEngine::NO_LOOP},
};

TEST_F(AudioEngineClock, DurationAndLoopInfoByIdAndByPath) {
    for (const InfoCase& c : kInfo) {
        SCOPED_TRACE(c.file);
        const int id = AudioEngine::play2d(fixture(c.file));
        ASSERT_GE(id, 0);
        EXPECT_NEAR(AudioEngine::getDuration(id), c.duration, 1e-4);
        EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
        unsigned frames = 0, rate = 0, start = 0, length = 0;
        ASSERT_TRUE(AudioEngine::getLoopInfo(id, frames, rate, start, length));
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(rate, c.rate);
        EXPECT_EQ(start, c.loopStart);
        EXPECT_EQ(length, c.loopLength);
        unsigned pframes = 0, prate = 0, pstart = 0, plength = 0;
        // The query by path must agree with the one by id, though it is given no playing sound.
        ASSERT_TRUE(AudioEngine::getLoopInfo(fixture(c.file), pframes, prate, pstart, plength));
        EXPECT_EQ(std::make_tuple(pframes, prate, pstart, plength),
                  std::make_tuple(frames, rate, start, length));
    }
    // The outputs start at 1, so finding NO_LOOP afterwards proves that a failed query still
    // writes the loop fields.
    unsigned a = 1, b = 1, s = 1, l = 1;
    EXPECT_FALSE(AudioEngine::getLoopInfo(12345, a, b, s, l));
    EXPECT_EQ(s, AudioEngine::NO_LOOP);
    EXPECT_EQ(l, AudioEngine::NO_LOOP);
    EXPECT_EQ(AudioEngine::getDuration(12345), AudioEngine::TIME_UNKNOWN);
    EXPECT_EQ(AudioEngine::getCurrentTime(12345), AudioEngine::TIME_UNKNOWN);
}

TEST_F(AudioEngineClock, MissingBrokenAndTruncatedFilesFailWithALogLine) {
    auto files = std::make_unique<audiotest::MemoryFiles>();
    // The fixtures are read before the delegate is set, and the map is filled before ownership
    // moves away with it.
    const std::string ogg = audiotest::readFixture("tone.ogg");
    const std::string wav = audiotest::readFixture("loop.wav");
    const std::string mp3 = audiotest::readFixture("tone.mp3");
    files->put("cut/header.ogg", ogg.substr(0, 100));
    files->put("cut/header.wav", wav.substr(0, 30));
    files->put("cut/header.mp3", mp3.substr(0, 3));
    files->put("cut/garbage.ogg", std::string(5000, 'x'));
    engine::FileUtils::setDelegate(std::move(files));
    for (const char* name :
         {"no/such/file.ogg", "cut/header.ogg", "cut/header.wav", "cut/header.mp3", "cut/garbage.ogg", ""}) {
        SCOPED_TRACE(name);
        // A new capture in each round means every name has to produce its own log line.
        audiotest::LogCapture log;
        // A failed play is told by a negative id, even when looping was asked for.
        EXPECT_LT(AudioEngine::play2d(name, true), 0);
        EXPECT_TRUE(log.contains("audio:"));
    }
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    frames(3);  // nothing pending, nothing delivered
}

TEST_F(AudioEngineClock, TruncatedBodiesNeverCrashAndEndOnTime) {
    auto files = std::make_unique<audiotest::MemoryFiles>();
    const std::string wav = audiotest::readFixture("loop.wav");
    // Half of the 2 s file holds about 1 s of samples, while its header still states the full
    // size.
    files->put("cut/half.wav", wav.substr(0, wav.size() / 2));
    engine::FileUtils::setDelegate(std::move(files));
    const int id = AudioEngine::play2d("cut/half.wav");
    ASSERT_GE(id, 0);
    // The sound is as long as the samples that are really there.
    EXPECT_LT(AudioEngine::getDuration(id), 1.1f);
    int finished = 0;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { ++finished; });
    // 70 frames are 1.17 s, just past the longest duration allowed above. An engine that trusted
    // the header would still be playing.
    frames(70);
    EXPECT_EQ(finished, 1);
}

TEST_F(AudioEngineClock, SoundsAreReadThroughFileUtils) {
    auto files = std::make_unique<audiotest::MemoryFiles>();
    files->put("enciphered/bgm.ogg", audiotest::readFixture("tone.ogg"));
    // The plain pointer is taken before the move, because files is null afterwards and the read
    // count is needed at the end.
    auto* view = files.get();
    engine::FileUtils::setDelegate(std::move(files));
    const int id = AudioEngine::play2d("enciphered/bgm.ogg");
    ASSERT_GE(id, 0);
    EXPECT_NEAR(AudioEngine::getDuration(id), 3.0f, 1e-4);
    // Loaded once: a second play uses the cache.
    ASSERT_GE(AudioEngine::play2d("enciphered/bgm.ogg"), 0);
    // Two plays and a duration query together cost one read of the file.
    EXPECT_EQ(view->reads("enciphered/bgm.ogg"), 1);
}

TEST_F(AudioEngineClock, FinishCallbacksFireOnceForTheRightIdOnTheMainThread) {
    const int shortId = AudioEngine::play2d(fixture("tone.mp3"));  // 1.5 s
    const int longId = AudioEngine::play2d(fixture("loop.wav"));   // 2 s
    const int stoppedId = AudioEngine::play2d(fixture("tone.mp3"));
    const int loopedId = AudioEngine::play2d(fixture("tone.mp3"), true);
    ASSERT_GE(shortId, 0);
    ASSERT_NE(shortId, longId);
    std::vector<std::pair<int, std::string>> calls;
    std::vector<std::thread::id> threads;
    // All four ids share one recorder. Three of them play the same file, so only the id passed to
    // the callback can tell them apart.
    for (int id : {shortId, longId, stoppedId, loopedId}) {
        AudioEngine::setFinishCallback(id, [&](int audioID, const std::string& path) {
            calls.emplace_back(audioID, path);
            threads.push_back(std::this_thread::get_id());
        });
    }
    // Stopping comes after the callback is set, to show that stop() drops it instead of firing it.
    AudioEngine::stop(stoppedId);
    frames(89);  // 1.483 s
    EXPECT_TRUE(calls.empty());
    // 91 frames are 1.517 s, so the 1.5 s sound has ended and the 2 s one has not.
    frames(2);  // past 1.5 s
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], std::make_pair(shortId, fixture("tone.mp3")));
    EXPECT_EQ(AudioEngine::getState(shortId), AudioEngine::AudioState::ERROR);
    // 151 frames in all are 2.52 s, past the end of the 2 s sound.
    frames(60);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, longId);
    frames(600);  // the looped one never ends, nothing fires twice
    EXPECT_EQ(calls.size(), 2u);
    for (const auto& t : threads) EXPECT_EQ(t, std::this_thread::get_id());
    // Only the looped sound is left; finished and stopped ones no longer count.
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 1);
}

TEST_F(AudioEngineClock, CallbackMayPlayStopOrEndTheEngine) {
    const int a = AudioEngine::play2d(fixture("tone.mp3"));
    const int b = AudioEngine::play2d(fixture("tone.mp3"));
    int next = -1;
    // The callback starts a sound and then destroys the engine while update() is still delivering.
    // Both sounds end in the same frame, so b's callback is still due at that moment.
    AudioEngine::setFinishCallback(a, [&](int, const std::string&) {
        next = AudioEngine::play2d(fixture("loop.wav"));
        AudioEngine::end();
    });
    int bCalls = 0;
    AudioEngine::setFinishCallback(b, [&](int, const std::string&) { ++bCalls; });
    // The end comes after about 90 of the 100 frames. The remaining updates run with no engine and
    // must not bring it back, which the last check confirms.
    frames(100);
    EXPECT_GE(next, 0);
    EXPECT_EQ(bCalls, 0);  // the engine ended before b's turn
    EXPECT_FALSE(AudioEngine::isAudioEngineImpl());
}

TEST_F(AudioEngineClock, LoopingSoundWrapsAtItsLoopEnd) {
    // Each expected time is the seek time plus 0.5 s, less one loop length. For tone.ogg that is
    // 2.25 + 0.5 - 1.5 = 1.25, for loop.wav 1.25 + 0.5 - 1.0 = 0.75.
    struct Case {
        const char* file;
        float seekTo;
        float expectAfterHalfSecond;
    };
    // tone.ogg loops 1.0 .. 2.5 s, loop.wav 0.5 .. 1.5 s, tone.mp3 (no
    // points) the whole 1.5 s.
    const Case cases[] = {
        {"tone.ogg", 2.25f, 1.25f},
        {"loop.wav", 1.25f, 0.75f},
        {"tone.mp3", 1.25f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const int id = AudioEngine::play2d(fixture(c.file), true);
        ASSERT_GE(id, 0);
        ASSERT_TRUE(AudioEngine::setCurrentTime(id, c.seekTo));
        frames(30);
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), c.expectAfterHalfSecond, 0.01);
        EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
    }
    // Past the loop end at the start (2.8 s of tone.ogg): plays to the file
    // end, then goes on from the loop start.
    const int late = AudioEngine::play2d(fixture("tone.ogg"), true, 1.0f, 1.0f, 0, 0, 0, 2.8f);
    frames(30);
    // 0.2 s reach the file end at 3.0 s, and the other 0.3 s count from the loop start at 1.0 s.
    EXPECT_NEAR(AudioEngine::getCurrentTime(late), 1.3f, 0.01);
    // Not looping: the loop points are ignored and the sound ends.
    const int once = AudioEngine::play2d(fixture("tone.ogg"), false, 1.0f, 1.0f, 0, 0, 0, 2.25f);
    frames(30);
    // 2.75 s is beyond the loop end at 2.5 s, so the time has run straight through it.
    EXPECT_NEAR(AudioEngine::getCurrentTime(once), 2.75f, 0.01);
    // 20 more frames would reach 3.08 s, past the 3.0 s length.
    frames(20);
    EXPECT_EQ(AudioEngine::getState(once), AudioEngine::AudioState::ERROR);
}

TEST_F(AudioEngineClock, SeekPauseResumeAndPitchMoveTheCurrentTime) {
    const int id = AudioEngine::play2d(fixture("tone.ogg"));
    ASSERT_GE(id, 0);
    // Time stands at zero until the first update, however long play2d() took to load.
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(id), 0.0f);
    frames(30);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.5f, 1e-4);
    AudioEngine::pause(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PAUSED);
    frames(60);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 0.5f, 1e-4);
    ASSERT_TRUE(AudioEngine::setCurrentTime(id, 2.0f));  // seeking while paused
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 2.0f, 1e-4);
    AudioEngine::resume(id);
    frames(15);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 2.25f, 1e-4);
    {
        audiotest::LogCapture log;
        EXPECT_TRUE(AudioEngine::setCurrentTime(id, 7.0f));  // clamped to the end
        // Read before another frame runs, while the sound is still there and stands exactly at its
        // end.
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), 3.0f, 1e-4);
        EXPECT_TRUE(log.contains("outside"));
    }
    EXPECT_FALSE(AudioEngine::setCurrentTime(9999, 1.0f));

    // Pitch scales the clock: 4x and 0.25x, out-of-range values clamped.
    const int fast = AudioEngine::play2d(fixture("tone.ogg"), false, 1.0f, 4.0f);
    // At a quarter of the speed, 0.5 s of frames move the sound by 0.125 s.
    const int slow = AudioEngine::play2d(fixture("tone.ogg"), false, 1.0f, 0.25f);
    // A pitch of 50 is cut to 4, so this sound must keep pace with the fast one: 4 x 0.5 = 2.0 s.
    const int wild = AudioEngine::play2d(fixture("tone.ogg"), false, 1.0f, 50.0f);
    frames(30);
    EXPECT_NEAR(AudioEngine::getCurrentTime(fast), 2.0f, 1e-3);
    EXPECT_NEAR(AudioEngine::getCurrentTime(slow), 0.125f, 1e-3);
    EXPECT_NEAR(AudioEngine::getCurrentTime(wild), 2.0f, 1e-3);

    // pauseAll / resumeAll reach every sound.
    AudioEngine::pauseAll();
    frames(10);
    EXPECT_NEAR(AudioEngine::getCurrentTime(slow), 0.125f, 1e-3);
    AudioEngine::resumeAll();
    frames(2);
    EXPECT_GT(AudioEngine::getCurrentTime(slow), 0.125f);
}

TEST_F(AudioEngineClock, StartTimeVolumeAndLoopFlag) {
    const int id = AudioEngine::play2d(fixture("tone.ogg"), false, 0.4f, 1.0f, -0.5f, 0, 0, 1.5f);
    ASSERT_GE(id, 0);
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 1.5f, 1e-4);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 0.4f);
    // Volume is clamped to 1.0 at the top.
    AudioEngine::setVolume(id, 2.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(id), 1.0f);
    EXPECT_FALSE(AudioEngine::isLoop(id));
    // Looping is switched on while the sound plays and must hold from the next frame on.
    AudioEngine::setLoop(id, true);
    EXPECT_TRUE(AudioEngine::isLoop(id));
    frames(90);  // 1.5 + 1.5 = 3.0: past the loop end, wrapped
    // The loop end at 2.5 s is reached after 1.0 s; the other 0.5 s count from the loop start at
    // 1.0 s and give 1.5 s.
    EXPECT_NEAR(AudioEngine::getCurrentTime(id), 1.5f, 0.01);
    // A negative start (the runtime's "no position") starts at 0.
    const int fromStart = AudioEngine::play2d(fixture("tone.ogg"), false, 1.0f, 1.0f, 0, 0, 0, -1.0f);
    EXPECT_FLOAT_EQ(AudioEngine::getCurrentTime(fromStart), 0.0f);
}

TEST_F(AudioEngineClock, PreloadCallbacksRunOnTheMainThreadInUpdate) {
    std::vector<std::pair<std::string, bool>> results;
    std::vector<std::thread::id> threads;
    // Builds a callback that notes its label, result and thread. The label is captured by value
    // because the parameter is gone once record() returns; the two lists outlive the calls and are
    // captured by reference.
    auto record = [&](const std::string& name) {
        return [&, name](bool ok) {
            results.emplace_back(name, ok);
            threads.push_back(std::this_thread::get_id());
        };
    };
    AudioEngine::preload(fixture("loop.wav"), record("wav"));
    // Asked for again before any update has delivered the first result: both callers must still
    // get an answer.
    AudioEngine::preload(fixture("loop.wav"), record("wav again"));
    AudioEngine::preload(fixture("missing.ogg"), record("missing"));
    EXPECT_TRUE(results.empty());  // never from inside preload for a new file
    for (int i = 0; i < 500 && results.size() < 3; ++i) {
        // A zero step delivers finished loads without moving the clock. With 2 ms sleeps the loop
        // waits at least 1 s before giving up.
        AudioEngine::update(0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(results.size(), 3u);
    // Loads may finish in any order, so the results are sorted by label before they are compared.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results[0], std::make_pair(std::string("missing"), false));
    EXPECT_EQ(results[1], std::make_pair(std::string("wav"), true));
    EXPECT_EQ(results[2], std::make_pair(std::string("wav again"), true));
    for (const auto& t : threads) EXPECT_EQ(t, std::this_thread::get_id());
    // Already loaded: answered at once.
    AudioEngine::preload(fixture("loop.wav"), record("cached"));
    // No update has run since the call, so the callback must have come from inside preload()
    // itself.
    ASSERT_EQ(results.size(), 4u);
    EXPECT_TRUE(results[3].second);
}

TEST_F(AudioEngineClock, UncacheStopsTheFilesSoundsWithoutCallbacks) {
    const int a = AudioEngine::play2d(fixture("tone.ogg"));
    const int b = AudioEngine::play2d(fixture("loop.wav"));
    int calls = 0;
    AudioEngine::setFinishCallback(a, [&](int, const std::string&) { ++calls; });
    // Sounds are stopped by file: the one playing tone.ogg goes, the one playing loop.wav stays.
    AudioEngine::uncache(fixture("tone.ogg"));
    EXPECT_EQ(AudioEngine::getState(a), AudioEngine::AudioState::ERROR);
    EXPECT_EQ(AudioEngine::getState(b), AudioEngine::AudioState::PLAYING);
    AudioEngine::stopAll();
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    // 5 s of frames is longer than either sound, so a late finish callback would have come by now.
    frames(300);
    EXPECT_EQ(calls, 0);
    EXPECT_GE(AudioEngine::play2d(fixture("tone.ogg")), 0);  // loads again
}

TEST_F(AudioEngineClock, ProfilesLimitInstancesAndSpacing) {
    // Allows at most two sounds at once and at least 0.1 s between starts.
    engine::AudioProfile profile;
    profile.name = "steps";
    profile.maxInstances = 2;
    profile.minDelay = 0.1;
    auto play = [&] { return AudioEngine::play2d(fixture("loop.wav"), false, 1, 1, 0, 0, 0, 0, &profile); };
    EXPECT_GE(play(), 0);
    EXPECT_LT(play(), 0);  // too soon
    // 7 frames are 0.117 s, just over the minimum delay, so this start is allowed again.
    frames(7);
    EXPECT_GE(play(), 0);
    // The delay has passed once more, so only the instance limit can refuse the next play; both
    // earlier sounds last 2 s and are still running.
    frames(7);
    EXPECT_LT(play(), 0);                                    // two are sounding
    EXPECT_GE(AudioEngine::play2d(fixture("loop.wav")), 0);  // no profile, no limit
}

TEST_F(AudioEngineClock, NullOutputDeviceRunsOnTheClockInAutoMode) {
    // SetUp has already started an engine in clock mode. It has to end so that lazyInit() chooses
    // an output again, this time with the changed environment.
    AudioEngine::end();
    const char* old = std::getenv("ALSOFT_DRIVERS");
    // The value is copied because setenv() may invalidate the pointer returned by getenv().
    const std::string saved = old ? old : "";
    setenv("ALSOFT_DRIVERS", "null", 1);
    AudioEngine::setOutputMode(AudioEngine::OutputMode::Auto);
    ASSERT_TRUE(AudioEngine::lazyInit());
    EXPECT_FALSE(AudioEngine::isUsingDevice());
    const int id = AudioEngine::play2d(fixture("tone.mp3"));
    bool done = false;
    AudioEngine::setFinishCallback(id, [&](int, const std::string&) { done = true; });
    frames(91);
    EXPECT_TRUE(done);
    // A variable that was not set before is removed, not set to an empty value, since the two can
    // mean different things to the library.
    if (old) {
        setenv("ALSOFT_DRIVERS", saved.c_str(), 1);
    } else {
        unsetenv("ALSOFT_DRIVERS");
    }
}

TEST_F(AudioEngineClock, IdsAreUniqueWhileSounding) {
    std::vector<int> ids;
    // Looping keeps all 50 sounds alive, so no id can be freed and used again during the test.
    for (int i = 0; i < 50; ++i) ids.push_back(AudioEngine::play2d(fixture("loop.wav"), true));
    // Sorting puts equal ids side by side for adjacent_find() and the smallest in front, where one
    // check shows that no play failed.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    EXPECT_GE(ids.front(), 0);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 50);
}

}  // namespace

namespace {

// Under the Director's loop the engine updates itself at the audio priority,
// after earlier per-frame callbacks of the same frame.
TEST(AudioEngineScheduling, DirectorLoopDeliversFinishCallbacksAfterTheFramesUpdates) {
    // This test has no fixture, so it clears the engine and the Director itself before it starts,
    // and again at the end.
    engine::AudioEngine::end();
    engine::Director::purge();
    engine::AudioEngine::setOutputMode(engine::AudioEngine::OutputMode::Clock);
    std::vector<std::string> order;
    // Only the address matters here: it identifies the owner of the scheduled callback.
    int probeTarget = 0;
    auto* scheduler = engine::Director::getInstance()->getScheduler();
    // Like the sound manager: scheduled first, same priority.
    scheduler->schedulePerFrame([&](float) { order.push_back("manager"); }, &probeTarget,
                                engine::AudioEngine::UPDATE_PRIORITY, false);
    const int id = engine::AudioEngine::play2d(audiotest::fixture("tone.mp3"));
    ASSERT_GE(id, 0);
    int calls = 0;
    engine::AudioEngine::setFinishCallback(id, [&](int, const std::string&) {
        ++calls;
        order.push_back("finished");
    });
    // 100 frames are 1.67 s, enough for the 1.5 s sound. The test never calls update(), so a
    // callback proves that the engine scheduled itself.
    for (int i = 0; i < 100; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_EQ(calls, 1);
    ASSERT_GE(order.size(), 2u);
    const auto at = std::find(order.begin(), order.end(), "finished");
    ASSERT_NE(at, order.end());
    EXPECT_EQ(*(at - 1), "manager");

    // A new Director (tests purge it) gets the update again on the next play.
    engine::Director::purge();
    const int again = engine::AudioEngine::play2d(audiotest::fixture("tone.mp3"));
    bool done = false;
    engine::AudioEngine::setFinishCallback(again, [&](int, const std::string&) { done = true; });
    for (int i = 0; i < 100; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_TRUE(done);

    engine::AudioEngine::end();
    // Later frames must neither call into the ended engine nor create a new one.
    for (int i = 0; i < 3; ++i) engine::Director::getInstance()->mainLoop(1.0f / 60.0f);
    EXPECT_FALSE(engine::AudioEngine::isAudioEngineImpl());
    engine::Director::purge();
    engine::AudioEngine::setOutputMode(engine::AudioEngine::OutputMode::Auto);
}

}  // namespace
