// The audio manager on the engine's clock (no sound device): what reaches
// the engine when sounds play, fade, stop and loop, read back through the
// engine's own queries.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "../app/AppTestSupport.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Director.h"
#include "engine/files/FileUtils.h"
#include "presentation/AudioInfo.h"
#include "presentation/AudioManager.h"
#include "presentation/FadeToBgmVolume.h"

namespace {

using engine::AudioEngine;
using Info = AudioManager::AudioInfo;

// Tests count time in these steps: 30 frames are half a second, 60 a whole one.
constexpr float kFrame = 1.0f / 60.0f;

// BGM 1 loops in its file (1.0 s .. 2.5 s of 3 s), BGM 2 is a 2 s WAV with
// its own pitch, BGM 3 has no file; SE 1 is that WAV at half volume, SE 2 a
// 1.5 s MP3, SE 3 the WAV looping (0.5 s .. 1.5 s).
const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "soundSetting": {"bgmVolume": 100, "seVolume": 100, "voiceVolume": 100},
  "bgmList": [
    {"id": 1, "name": "Tone", "folder": false, "filename": "tone.ogg", "volume": 80, "pan": 20, "pitch": 0,
     "loop": true},
    {"id": 2, "name": "Wave", "folder": false, "filename": "loop.wav", "volume": 100, "pan": 0, "pitch": 10},
    {"id": 3, "name": "Gone", "folder": false, "filename": "missing.ogg", "volume": 100}],
  "seList": [
    {"id": 1, "name": "Blip", "folder": false, "filename": "loop.wav", "volume": 50},
    {"id": 2, "name": "Beep", "folder": false, "filename": "tone.mp3", "volume": 100},
    {"id": 3, "name": "Hum", "folder": false, "filename": "loop.wav", "volume": 100, "loop": true}],
  "voiceList": [
    {"id": 1, "name": "Hello", "folder": false, "filename": "tone.mp3", "volume": 100}]
})";

// What the manager handed to the engine when it started each sound.
struct EngineStart {
    // These are in the engine's units, not the project's: volume 80 arrives as 0.8, pitch 10 as a
    // play rate of 1.6 and pan 20 as 0.4.
    float volume;
    float pitch;
    float pan;
};

// The manager with its engine calls watched: starts are recorded and go on
// to the engine; a file's loop points can be replaced.
class WatchedAudioManager : public AudioManager {
public:
    using AudioManager::LoopInfo;

    // Replaces the singleton, so code that asks for AudioManager's instance gets the watched one.
    // The returned pointer owns nothing and must not be used after AudioManager::purge.
    static WatchedAudioManager* install() {
        auto manager = engine::makeRef<WatchedAudioManager>();
        setInstance(manager);
        return manager.get();
    }

    int playEngine(const std::string& filePath, bool loop, float volume, float pitch, float pan,
                   float startSeconds) override {
        // Recorded before the engine is asked, so a start that the engine then refuses would be
        // listed too.
        starts.push_back({volume, pitch, pan});
        return AudioManager::playEngine(filePath, loop, volume, pitch, pan, startSeconds);
    }
    LoopInfo getLoopInfoOfFile(const std::string& filePath) const override {
        return fileLoopInfo ? *fileLoopInfo : AudioManager::getLoopInfoOfFile(filePath);
    }

    std::vector<EngineStart> starts;
    // While this is empty, the loop points are read from the file itself.
    std::optional<LoopInfo> fileLoopInfo;
};

// Gives each test a fresh manager, project and play data on an engine whose time moves only when
// the test advances it. The singletons and the engine are global, so they are reset both before
// and after a test.
class AudioManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears whatever an earlier test in the same process left in the singletons before the
        // new state is built.
        purgeAll();
        AudioEngine::end();
        AudioEngine::setOutputMode(AudioEngine::OutputMode::Clock);
        // Kept so that TearDown can put it back; the temporary folder takes its place during the
        // test.
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        GameManager::setApplicationPath(dir.path());

        rapidjson::Document doc;
        doc.Parse(kProject);
        {
            apptest::LogCapture quiet;  // the minimal project lacks optional members
            project = zerv::data::ProjectData::create(doc, std::string(ZERV_FIXTURES_DIR) + "/audio/");
        }
        ASSERT_TRUE(project);
        playData = zerv::data::PlayData::create(project.get());
        // The project and play data go into GameManager before the manager is made and
        // initialised, so that they are in place when it first looks for them.
        GameManager::getInstance()->setProjectData(project);
        GameManager::getInstance()->setPlayData(playData);
        audio = WatchedAudioManager::install();
        ASSERT_TRUE(audio->init(project->getSoundSetting()));
    }
    void TearDown() override {
        // The manager goes before the engine ends, and the paths are restored while the temporary
        // folder still exists, since the fixture's members are destroyed only after TearDown.
        purgeAll();
        AudioEngine::end();
        AudioEngine::setOutputMode(AudioEngine::OutputMode::Auto);
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }
    static void purgeAll() {
        AudioManager::purge();
        GameManager::purge();
        engine::Director::purge();
    }

    // Frames of the manager, then the engine, as the director runs them.
    void frames(int count, float dt = kFrame) {
        // Both get the same dt, so fades and play positions advance together. Tests that want the
        // manager's reaction alone call audio->update(0.0f) instead, which leaves the engine's
        // clock where it is.
        for (int i = 0; i < count; ++i) {
            audio->update(dt);
            AudioEngine::update(dt);
        }
    }
    void setVariable(zerv::data::EnumProjectSystemVariable id, double value) {
        playData->getCommonVariableData(static_cast<int>(id))->setValue(value);
    }
    // A paused sound counts as sounding; only one the engine reports as ERROR does not. The Info
    // is read here, so a test that asks about an ended instance must hold its own reference to it.
    static bool sounding(const Info* info) {
        return info && AudioEngine::getState(info->getAudioId()) != AudioEngine::AudioState::ERROR;
    }

    apptest::TempDir dir;
    engine::RefPtr<zerv::data::ProjectData> project;
    engine::RefPtr<zerv::data::PlayData> playData;
    // Borrowed from the singleton; valid from SetUp until purgeAll in TearDown.
    WatchedAudioManager* audio = nullptr;

private:
    std::string _writable;
};

// A zero volume, pan or pitch means the sound's own value. Volume is divided by 100 and pan by 50.
// Pitch is clamped to -50..50 and mapped in two straight pieces around rate 1: upwards 10 gives 1
// + 3 * 10 / 50 = 1.6, downwards -20 gives 1 - 0.75 * 20 / 50 = 0.7.
TEST_F(AudioManagerTest, PlayHandsTheEngineTheCallersValuesOrTheSoundsOwn) {
    struct Case {
        const char* name;
        int id, volume, pan, pitch;
        float fadeIn;
        EngineStart expected;
    };
    // BGM 1: volume 80, pan 20, pitch 0. BGM 2: volume 100, pan 0, pitch 10.
    const Case cases[] = {
        {"the sound's own", 1, 0, 0, 0, 0.0f, {0.8f, 1.0f, 0.4f}},
        {"the sound's pitch", 2, 0, 0, 0, 0.0f, {1.0f, 1.6f, 0.0f}},
        {"the caller's", 1, 50, -25, 0, 0.0f, {0.5f, 1.0f, -0.5f}},
        {"pitch 50", 1, 0, 0, 50, 0.0f, {0.8f, 4.0f, 0.4f}},
        {"pitch -50", 1, 0, 0, -50, 0.0f, {0.8f, 0.25f, 0.4f}},
        {"pitch -20", 1, 0, 0, -20, 0.0f, {0.8f, 0.7f, 0.4f}},
        {"pitch above 50", 2, 0, 0, 80, 0.0f, {1.0f, 4.0f, 0.0f}},
        {"pitch below -50", 2, 0, 0, -90, 0.0f, {1.0f, 0.25f, 0.0f}},
        {"a fade-in starts silent", 1, 0, 0, 0, 1.0f, {0.0f, 1.0f, 0.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that index 0 below is this case's start and the size check
        // proves there was exactly one.
        audio->starts.clear();
        Info* info = audio->playBgm(c.id, false, c.volume, c.pan, c.pitch, c.fadeIn, 0.0f);
        ASSERT_TRUE(sounding(info));
        ASSERT_EQ(audio->starts.size(), 1u);
        EXPECT_NEAR(audio->starts[0].volume, c.expected.volume, 1e-6);
        EXPECT_NEAR(audio->starts[0].pitch, c.expected.pitch, 1e-6);
        EXPECT_NEAR(audio->starts[0].pan, c.expected.pan, 1e-6);
        EXPECT_NEAR(AudioEngine::getVolume(info->getAudioId()), c.expected.volume, 1e-6);
        // The instance keeps what the caller passed.
        EXPECT_EQ(info->getPan(), c.pan);
        EXPECT_EQ(info->getPitch(), c.pitch);
        // A stop over 0 s takes effect at the next update, so a frame has to pass before the next
        // case begins without music.
        audio->stopAllBgm(0.0f);
        frames(1);
    }

    // The play rate is what the engine's clock runs at.
    Info* fast = audio->playBgm(2, false, 0, 0, 50, 0.0f, 0.0f);
    ASSERT_TRUE(fast);
    // 15 frames are 0.25 s; at rate 4 the position moves on by 1 s.
    frames(15);
    EXPECT_NEAR(AudioEngine::getCurrentTime(fast->getAudioId()), 1.0f, 1e-3);
}

TEST_F(AudioManagerTest, SoundsThatCannotPlayGiveNullAndLeaveNothing) {
    apptest::LogCapture quiet;
    EXPECT_EQ(audio->playBgm(-1, false, 0, 0, 0, 0.0f, 0.0f), nullptr);  // negative id
    EXPECT_EQ(audio->playBgm(99, false), nullptr);                       // unknown id
    EXPECT_EQ(audio->playBgm(3, false), nullptr);                        // missing file
    // Neither sound effect 4 nor voice 2 has a record in the project.
    EXPECT_EQ(audio->playSe(4), nullptr);
    EXPECT_EQ(audio->playVoice(2), nullptr);
    EXPECT_TRUE(audio->getBgmIdList().empty());
    EXPECT_TRUE(audio->getSeIdList().empty());
    EXPECT_TRUE(audio->getVoiceIdList().empty());
    EXPECT_FALSE(audio->isPlayingBgm(3));
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    // The operations on ids without instances do nothing.
    audio->stopBgm(99, 0.0f);
    audio->pauseBgm(99);
    audio->resumeSe(99);
    // -1 stands for "no such instance", which keeps it apart from a real position of 0.
    EXPECT_EQ(audio->getBgmCurrentTime(99), -1.0f);
    EXPECT_EQ(audio->getVariableVolume(23), 0.0f);
}

TEST_F(AudioManagerTest, ASoundEffectEndsTheEarlierOneOfItsIdAtTheNextUpdateMusicOverlaps) {
    Info* first = audio->playSe(1);
    // The manager drops the first instance at the update below; this reference keeps the Info
    // readable for the check after it.
    const engine::RefPtr<Info> firstHeld(first);
    Info* second = audio->playSe(1);
    ASSERT_TRUE(first && second);
    // Both still sound here, because the earlier effect is only ended by the next update, not by
    // the second playSe call.
    EXPECT_TRUE(sounding(first));
    EXPECT_TRUE(sounding(second));
    frames(1);
    EXPECT_FALSE(sounding(first));
    EXPECT_TRUE(sounding(second));
    EXPECT_TRUE(audio->isPlayingSe(1));
    // The ended instance has also left the list of its id, so only the second remains.
    EXPECT_EQ(audio->getSeList().find(1)->get()->size(), 1u);

    Info* musicA = audio->playBgm(1, true);
    Info* musicB = audio->playBgm(1, true);
    frames(1);
    EXPECT_TRUE(sounding(musicA));
    EXPECT_TRUE(sounding(musicB));
    // With audio id -1 the position is the last instance's.
    AudioEngine::setCurrentTime(musicB->getAudioId(), 0.75f);
    EXPECT_NEAR(audio->getBgmCurrentTime(1), 0.75f, 1e-4);
    // Instance A wasn't moved, so it stands at the one frame that has passed, at rate 1. The id
    // 12345 belongs to no instance.
    EXPECT_NEAR(audio->getBgmCurrentTime(1, musicA->getAudioId()), kFrame, 1e-4);
    EXPECT_EQ(audio->getBgmCurrentTime(1, 12345), -1.0f);
}

TEST_F(AudioManagerTest, AFadeInReachesItsTargetAfterItsSecondsTheChannelVariableScalesItThroughout) {
    // The variable is a percentage that multiplies the sound's volume, so the fade heads for 1.0 *
    // 0.5 = 0.5.
    setVariable(zerv::data::EnumProjectSystemVariable::BgmVolume, 50);
    Info* info = audio->playBgm(1, true, 100, 0, 0, 2.0f, 0.0f);
    ASSERT_TRUE(info);
    const int id = info->getAudioId();
    EXPECT_EQ(AudioEngine::getVolume(id), 0.0f);
    // The frame counts add up: after 30 frames a quarter of the 2 s is over, giving 0.5 * 0.25 =
    // 0.125, and after 120 the target is reached. The last 60 show that the volume then stays
    // there.
    const struct {
        int frames;
        float volume;
    } steps[] = {{30, 0.125f}, {30, 0.25f}, {60, 0.5f}, {60, 0.5f}};
    for (const auto& step : steps) {
        frames(step.frames);
        EXPECT_NEAR(AudioEngine::getVolume(id), step.volume, 1e-4);
    }
    // The other channels keep their own variables.
    Info* voice = audio->playVoice(1);
    ASSERT_TRUE(voice);
    // Voice 1 has volume 100 and starts at 1.0, untouched by the music variable of 50.
    EXPECT_NEAR(AudioEngine::getVolume(voice->getAudioId()), 1.0f, 1e-6);
}

TEST_F(AudioManagerTest, MasterVolumesAndMuteApplyAtTheNextUpdateWhateverTheSeconds) {
    // Music 2 has volume 100, so the engine's volume for it equals the master volume and can be
    // compared directly.
    Info* info = audio->playBgm(2, true);
    ASSERT_TRUE(info);
    // The 3 s are not used as a fade: the getter still gives the old value before the update, and
    // a single frame brings the full change.
    audio->setBgmVolume(0.5f, 3.0f);
    EXPECT_FLOAT_EQ(audio->getBgmVolume(), 1.0f);
    frames(1);
    EXPECT_FLOAT_EQ(audio->getBgmVolume(), 0.5f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(info->getAudioId()), 0.5f);

    // Sets all three channels at once, replacing the 0.5 that music had.
    audio->setVolume(0.25f, 0.0f);
    frames(1);
    EXPECT_FLOAT_EQ(audio->getSeVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio->getVoiceVolume(), 0.25f);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(info->getAudioId()), 0.25f);

    // Muting shows in the getter at once but reaches the engine with the next update. The sound
    // runs on silently, and the 0.25 set earlier returns when the mute is lifted.
    audio->setMute(true);
    EXPECT_EQ(audio->getBgmVolume(), 0.0f);
    frames(1);
    EXPECT_EQ(AudioEngine::getVolume(info->getAudioId()), 0.0f);
    EXPECT_TRUE(sounding(info));
    audio->setMute(false);
    frames(1);
    EXPECT_FLOAT_EQ(AudioEngine::getVolume(info->getAudioId()), 0.25f);
}

TEST_F(AudioManagerTest, StopsFadeToZeroAndEndTheInstanceThen) {
    // Over 0 s: gone at the next update.
    Info* now = audio->playBgm(1, true);
    // Held because the manager lets go of the instance at the update, while sounding() still has
    // to read its audio id afterwards.
    const engine::RefPtr<Info> nowHeld(now);
    audio->stopBgm(1, 0.0f);
    EXPECT_TRUE(sounding(now));
    EXPECT_TRUE(audio->isPlayingBgm(1));
    frames(1);
    EXPECT_FALSE(sounding(now));
    EXPECT_FALSE(audio->isPlayingBgm(1));
    EXPECT_TRUE(audio->getBgmIdList().empty());

    // Over 1 s: half way after half a second, gone at its end.
    Info* fading = audio->playBgm(2, true);
    const engine::RefPtr<Info> fadingHeld(fading);
    audio->stopBgm(2, 1.0f);
    frames(30);
    EXPECT_NEAR(AudioEngine::getVolume(fading->getAudioId()), 0.5f, 1e-4);
    // One frame more than the fade needs, 61 in all, so that rounding in the summed frame times
    // can't leave it just short of its end.
    frames(31);
    EXPECT_FALSE(sounding(fading));

    // By audio id only that instance; the non-object stop spares instances
    // an object owns.
    Info* a = audio->playBgm(1, true);
    Info* b = audio->playBgm(1, true);
    Info* owned = audio->playBgm(2, true);
    // Having a finish callback is what marks the instance as owned by an object; an empty one is
    // enough.
    owned->setFinishCallback([](Info*) {});
    // Two instances of music 1 are playing. The audio id picks out the first, so one is left.
    audio->stopBgm(1, 0.0f, a->getAudioId());
    frames(1);
    EXPECT_EQ(audio->getBgmList().find(1)->get()->size(), 1u);
    EXPECT_TRUE(sounding(b));
    audio->stopAllBgmNonObject(0.0f);
    frames(1);
    EXPECT_FALSE(audio->isPlayingBgm(1));
    EXPECT_TRUE(sounding(owned));
    EXPECT_EQ(audio->getBgmIdList(), std::vector<int>{2});

    Info* se = audio->playSe(3);
    Info* voice = audio->playVoice(1);
    ASSERT_TRUE(se && voice);
    // Covers all three kinds of sound, including the owned music that the previous stop spared.
    audio->stopAll(0.0f);
    frames(1);
    EXPECT_EQ(AudioEngine::getPlayingAudioCount(), 0);
    EXPECT_TRUE(audio->getBgmIdList().empty());
}

TEST_F(AudioManagerTest, PausingHoldsTheSoundAndItsFade) {
    Info* info = audio->playBgm(1, true, 0, 0, 0, 1.0f, 0.0f);
    ASSERT_TRUE(info);
    const int id = info->getAudioId();
    // Half of the 1 s fade towards music 1's own volume of 0.8, so the pause comes at about 0.4.
    frames(30);
    audio->pauseBgm(1);
    const float time = AudioEngine::getCurrentTime(id);
    const float volume = AudioEngine::getVolume(id);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PAUSED);
    frames(30);
    // Exact comparison is intended: while paused, neither the clock nor the fade may move at all.
    EXPECT_EQ(AudioEngine::getCurrentTime(id), time);
    EXPECT_EQ(AudioEngine::getVolume(id), volume);
    audio->resumeBgm(1);
    // The other half of the fade. Had the paused frames counted, the volume would have been at 0.8
    // before this.
    frames(30);
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PLAYING);
    EXPECT_NEAR(AudioEngine::getVolume(id), 0.8f, 1e-4);

    Info* se = audio->playSe(3);
    audio->pauseAll();
    EXPECT_EQ(AudioEngine::getState(id), AudioEngine::AudioState::PAUSED);
    EXPECT_EQ(AudioEngine::getState(se->getAudioId()), AudioEngine::AudioState::PAUSED);
    // The fade's pause is kept apart from the engine's pause state, so both are checked.
    EXPECT_TRUE(se->getVolumePaused());
    audio->resumeAll();
    EXPECT_EQ(AudioEngine::getState(se->getAudioId()), AudioEngine::AudioState::PLAYING);
    EXPECT_FALSE(info->getVolumePaused());
}

TEST_F(AudioManagerTest, ALoopingSoundStaysInsideTheLoopRegionOfItsFile) {
    struct Case {
        const char* name;
        // The two cases cover both ways in which the position is asked for, so both have to give
        // the same wrapping.
        bool music;  // music asks the engine by audio id, effects by file
        int id;
        float loopStart, loopEnd;
    };
    const Case cases[] = {
        {"music, tone.ogg", true, 1, 1.0f, 2.5f},
        {"sound effect, loop.wav", false, 3, 0.5f, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Info* info = c.music ? audio->playBgm(c.id, true) : audio->playSe(c.id);
        ASSERT_TRUE(info);
        // The region is kept in seconds and was read from the file when the sound started.
        EXPECT_NEAR(info->getLoopStart(), c.loopStart, 1e-6);
        EXPECT_NEAR(info->getLoopEnd(), c.loopEnd, 1e-6);
        const int id = info->getAudioId();

        // Before the start is reached nothing moves.
        audio->update(0.0f);
        EXPECT_EQ(AudioEngine::getCurrentTime(id), 0.0f);
        // Until the position has passed the loop start once, a time before the start is the
        // ordinary intro and must not be moved.
        EXPECT_FALSE(info->getPassedLoopStart());
        // Past the end: back into the region by as much.
        AudioEngine::setCurrentTime(id, c.loopEnd + 0.2f);
        // For music 1 the position 2.7 lies 0.2 past the end at 2.5, so it comes back to 1.0 + 0.2
        // = 1.2.
        audio->update(0.0f);
        EXPECT_TRUE(info->getPassedLoopStart());
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), c.loopStart + 0.2f, 1e-4);
        // The file wrapped to its beginning: on from the start.
        AudioEngine::setCurrentTime(id, 0.3f);
        // The engine repeats the whole file, so it may jump to 0 before the manager sees the end
        // passed. As the loop start was already passed, 0.3 is taken as 0.3 into the region: 1.3
        // for music 1, 0.8 for effect 3.
        audio->update(0.0f);
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), c.loopStart + 0.3f, 1e-4);
        // Inside the region nothing changes.
        audio->update(0.0f);
        EXPECT_NEAR(AudioEngine::getCurrentTime(id), c.loopStart + 0.3f, 1e-4);
    }

    // Without the loop flag, and for a file without loop points, no region.
    Info* once = audio->playBgm(1, false);
    // 2.7 is past the file's loop end at 2.5; with a region the update would have moved it to 1.2.
    AudioEngine::setCurrentTime(once->getAudioId(), 2.7f);
    audio->update(0.0f);
    EXPECT_NEAR(AudioEngine::getCurrentTime(once->getAudioId()), 2.7f, 1e-4);
    // Effect 2's MP3 has no loop points, and -1 marks a missing region.
    EXPECT_EQ(audio->playSe(2)->getLoopStart(), -1.0f);
}

TEST_F(AudioManagerTest, LoopPointsOfAFileWithoutASampleRateGiveNoRegion) {
    // With a sample rate of 0, sample positions can't be turned into seconds, so both ends stay at
    // -1 as if the file had no loop points.
    audio->fileLoopInfo = WatchedAudioManager::LoopInfo{0, 4000, 8000};
    Info* info = audio->playSe(3);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getLoopStart(), -1.0f);
    EXPECT_EQ(info->getLoopEnd(), -1.0f);
    // The file's real region is 0.5 to 1.5 s, so a manager that used it would move this position
    // to 0.8.
    AudioEngine::setCurrentTime(info->getAudioId(), 1.8f);
    audio->update(0.0f);
    EXPECT_NEAR(AudioEngine::getCurrentTime(info->getAudioId()), 1.8f, 1e-4);
}

// The callbacks start sounds, stop others and clear themselves while the manager is calling them.
// The order and number of entries in calls show that the round covers just the instances present
// when the sound ended.
TEST_F(AudioManagerTest, TheEndOfASoundCallsEveryInstanceOfItsIdOnceEvenWhenTheCallbacksPlayAndStop) {
    std::vector<std::string> calls;
    // Held so that sounding() can still be asked about it after a callback has stopped it.
    const engine::RefPtr<Info> background = audio->playBgm(1, true);
    // Two instances of the 2 s WAV, the second half a second later.
    Info* first = audio->playBgm(2, false);
    first->setFinishCallback([&](Info* info) {
        calls.push_back("first");
        audio->playSe(1);
        audio->stopBgm(1, 0.0f);
        info->setFinishCallback({});  // as an owner object lets go
        info->setOwnerObject(nullptr);
    });
    // The head start of 30 frames makes the two instances end in different updates, each with its
    // own round of calls.
    frames(30);
    Info* second = audio->playBgm(2, false);
    Info* replay = nullptr;
    second->setFinishCallback([&](Info*) {
        calls.push_back("second");
        // A new instance of the same id is not part of this end.
        if (!replay) {
            // Made once only. The second instance's callback runs again when that instance itself
            // ends, and must not start another replay then.
            replay = audio->playBgm(2, false);
            replay->setFinishCallback([&](Info*) { calls.push_back("replay"); });
        }
    });
    const int secondId = second->getAudioId();

    // The first ends (2 s at its pitch's rate 1.6, 75 frames): every instance
    // of its id is called.
    frames(50);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(audio->getBgmList().find(2)->get()->size(), 2u);  // the second and the replay
    EXPECT_TRUE(audio->isPlayingSe(1));
    EXPECT_FALSE(sounding(background.get()));
    EXPECT_FALSE(audio->isPlayingBgm(1));

    // The second ends: its own callback and the replay's.
    frames(30);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "second", "replay"}));
    EXPECT_FALSE(audio->getBgmList().find(2)->get()->contains(secondId));

    // Sound effects that ended leave their ids listed; music lists only
    // sounding ids.
    audio->playSe(2);
    // 120 frames are 2 s, enough for the 1.5 s MP3 as well as for effect 1 and the replay, both
    // already under way.
    frames(120);
    EXPECT_FALSE(audio->isPlayingSe(1));
    EXPECT_FALSE(audio->isPlayingSe(2));
    EXPECT_EQ(audio->getSeIdList(), (std::vector<int>{1, 2}));
    // Both music ids keep their entries in the list after their instances end, whereas
    // getBgmIdList leaves out ids with nothing sounding.
    EXPECT_EQ(audio->getBgmList().size(), 2u);
    EXPECT_TRUE(audio->getBgmIdList().empty());
}

// Each callback adds one text naming its sound and outcome, so a lost, repeated or wrong answer
// shows up in the final comparison.
TEST_F(AudioManagerTest, PreloadsReportTheirFileAndAnIdWithoutARecordFailsAtOnceWithALine) {
    std::vector<std::string> results;
    audio->preloadBgm(1, [&](bool loaded) { results.push_back(loaded ? "bgm loaded" : "bgm failed"); });
    audio->preloadSe(2, [&](bool loaded) { results.push_back(loaded ? "se loaded" : "se failed"); });
    audio->preloadVoice(1, [&](bool loaded) { results.push_back(loaded ? "voice loaded" : "voice failed"); });
    {
        apptest::LogCapture quiet;
        audio->preloadBgm(
            3, [&](bool loaded) { results.push_back(loaded ? "missing loaded" : "missing failed"); });
        // Told at once, so that nothing waits for it.
        audio->preloadBgm(99, [&](bool loaded) { results.push_back(loaded ? "unknown loaded" : "unknown failed"); });
        // The unknown id has answered before any frame has run; the other four must still be
        // waiting.
        EXPECT_EQ(results, (std::vector<std::string>{"unknown failed"}));
        EXPECT_TRUE(quiet.contains("no music record 99"));
        // Loading needs real time as well as frames, so the loop sleeps a little in each round.
        // The limit of 500 rounds makes a lost answer fail the test instead of hanging it.
        for (int i = 0; i < 500 && results.size() < 5; ++i) {
            frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // A few more frames give a callback that fires twice the chance to show itself.
        frames(3);
    }
    // The loads may finish in any order, so the answers are sorted before they are compared.
    std::sort(results.begin(), results.end());
    EXPECT_EQ(results,
              (std::vector<std::string>{"bgm loaded", "missing failed", "se loaded", "unknown failed", "voice loaded"}));
}

TEST_F(AudioManagerTest, TheFadeActionMovesTheMusicMasterVolumeFromItsValueNow) {
    // No manager update runs in this test, so the fade has to see this volume, and the getter each
    // step, without one.
    audio->setBgmVolume(0.8f, 0.0f);
    const engine::RefPtr<FadeToBgmVolume> fade = audio->fadeOutBgmVolume(1.0f, 0.2f);
    ASSERT_TRUE(fade);
    EXPECT_FLOAT_EQ(fade->getStartVolume(), 0.8f);
    fade->startWithTarget(nullptr);
    fade->step(0.0f);
    // Half way from 0.8 to 0.2 is 0.8 - 0.6 * 0.5 = 0.5.
    fade->step(0.5f);
    EXPECT_NEAR(audio->getBgmVolume(), 0.5f, 1e-5);
    fade->step(0.5f);
    EXPECT_NEAR(audio->getBgmVolume(), 0.2f, 1e-5);
    EXPECT_TRUE(fade->isDone());

    audio->setMute(true);
    // While muted the music volume reads 0, and a new fade starts from that rather than from the
    // 0.2 underneath.
    EXPECT_EQ(audio->fadeOutBgmVolume(1.0f, 0.0f)->getStartVolume(), 0.0f);
}

// Works without the fixture, since its SetUp would supply the settings. A manager whose init
// failed must still accept calls: volumes read 0, playing gives null, and updating or stopping
// does nothing harmful.
TEST(AudioManagerLifeCycle, WithoutSettingsNothingIsMadeAndNothingPlays) {
    // Drops any manager left by another test, so that getInstance makes a new one without
    // settings.
    AudioManager::purge();
    AudioManager* audio = AudioManager::getInstance();
    EXPECT_FALSE(audio->init(nullptr));
    EXPECT_EQ(audio->getBgmVolume(), 0.0f);
    EXPECT_EQ(audio->playBgm(1, false), nullptr);
    audio->update(kFrame);
    audio->stopAll(0.0f);
    EXPECT_TRUE(audio->getSeIdList().empty());
    AudioManager::purge();
    EXPECT_FALSE(AudioManager::hasInstance());
    engine::Director::purge();
}

}  // namespace
