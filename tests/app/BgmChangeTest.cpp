// Music changes on scene moves, played out by actions on the game layer
// over stepped frames, seen through a recording audio manager.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "../scene/SceneTestSupport.h"
#include "AppTestSupport.h"
#include "RecordingAudioManager.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/ProjectData.h"
#include "debug/DebugManager.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "input/InputManager.h"
#include "scene/Scene.h"

namespace {

using ChangeType = zerv::data::EnumBgmChangeType;
using Bgm = GameManager::BgmInfo;
using Calls = std::vector<std::string>;

// Scene 1 plays music 3 in a loop, scene 2 has no music, scene 3 asks for
// none when a change takes the scene's music (play type 2).
const char* const kProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 320, "screenHeight": 240, "tileWidth": 16, "tileHeight": 16,
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "bgmId": 3, "loopBgmFlag": true, "playBgmType": 0},
    {"id": 2, "name": "Silent", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1, "bgmId": -1},
    {"id": 3, "name": "Quiet", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "bgmId": 5, "playBgmType": 2}]
})";

// Fills the fields in the order the recorded "play" lines show them: id, loop, volume, pan, pitch.
Bgm music(int id, bool loop = false, int volume = 0, int pan = 0, int pitch = 0) {
    return Bgm{id, loop, volume, pan, pitch};
}

// Holds a game manager with the small project above, an audio manager that records its calls as
// text, and an entered canvas whose game layer carries the waiting actions. Time passes only
// through frames().
class BgmChangeTest : public ::testing::Test {
protected:
    // The order matters: old singletons go first, the paths are set before the new GameManager is
    // made, and the play data is built from the loaded project.
    void SetUp() override {
        purgeAll();
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path());
        GameManager::setApplicationPath(dir.path());
        manager = GameManager::getInstance();
        rapidjson::Document doc;
        doc.Parse(kProject);
        {
            scenetest::LogCapture quiet;  // the minimal project lacks optional members
            project = zerv::data::ProjectData::create(doc, "");
        }
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        // Comes after the purge, which would otherwise remove the recorder again. The fixture
        // keeps a plain pointer and does not own it.
        audio = apptest::RecordingAudioManager::install();
        canvas = manager->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        // The Director is not running this canvas, so it is entered by hand; TearDown makes the
        // matching onExit() call.
        canvas->onEnter();
    }
    // Also runs when an assertion in SetUp failed, so canvas may be null. Scene and canvas are
    // released before the purge, while the managers they may use still exist.
    void TearDown() override {
        scene = nullptr;
        if (canvas) canvas->onExit();
        canvas = nullptr;
        purgeAll();
        GameManager::setApplicationPath("");
        engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    // Used at both ends of a case, so that it neither inherits singletons nor leaves any behind.
    // Purging the Director also drops the action manager that frames() steps.
    static void purgeAll() {
        GameManager::purge();
        AudioManager::purge();
        InputManager::purge();
        zerv::DebugManager::purge();
        engine::Director::purge();
    }

    // Makes scene id the current scene (without starting its music).
    void enter(int id) {
        scene = zerv::Scene::create(project->getSceneData(id), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        // The manager is handed a plain pointer; the fixture's own reference keeps the scene alive
        // while it is current.
        manager->setCurrentScene(scene.get());
        // Each scene starts with an empty record, which lets a loop over several scenes compare
        // whole call lists.
        audio->calls.clear();
    }
    // Frames of 1/60 s of the actions on the game layer.
    static void frames(int count) {
        // Steps only the action manager, not the main loop, so no window is needed.
        for (int i = 0; i < count; ++i)
            engine::Director::getInstance()->getActionManager()->update(1.0f / 60.0f);
    }
    void change(float duration, ChangeType type, bool fadeOut, const GameManager::BgmInfoList& list,
                bool preMove = false) {
        manager->calcMoveBgmEffect(duration, type, fadeOut, list, preMove);
    }

    apptest::TempDir dir;
    GameManager* manager = nullptr;
    engine::RefPtr<zerv::data::ProjectData> project;
    apptest::RecordingAudioManager* audio = nullptr;
    engine::RefPtr<engine::Scene> canvas;
    engine::RefPtr<zerv::Scene> scene;

private:
    std::string _writable;
};

TEST_F(BgmChangeTest, TheFirstEntryReplacesTheMusicAHundredthOfASecondLaterAndTheOthersJoinIt) {
    enter(1);
    // The 0.5 s are not waited for, because no fade-out is running; only the short fixed delay
    // applies.
    change(0.5f, ChangeType::Change, false, {music(3, true, 80, 10, -5), music(4)});
    // Preloads are requested inside the call itself, in list order, before any frame has run.
    EXPECT_EQ(audio->calls, (Calls{"preload 3", "preload 4"}));
    EXPECT_EQ(manager->getPreloadBgmEnd(), (std::list<int>{3, 4}));
    // The first frame starts the delay's clock; the second passes 0.01 s.
    frames(1);
    EXPECT_EQ(audio->calls.size(), 2u);
    frames(1);
    // Only the first entry is preceded by a stop, so music 4 sounds together with music 3. The
    // values 80, 10 and -5 of the first entry reach its play call unchanged.
    EXPECT_EQ(audio->calls, (Calls{"preload 3", "preload 4", "update 0", "stop non-object 0",
                                   "play 3 loop 80 10 -5 0 0", "update 0", "play 4 0 0 0 0 0"}));
    frames(10);
    // Still the same seven calls: the change plays once and does not repeat.
    EXPECT_EQ(audio->calls.size(), 7u);
}

TEST_F(BgmChangeTest, WhileAFadeOutRunsTheMusicWaitsForTheChangesDuration) {
    enter(1);
    manager->setIsBgmFadeOut(true);
    // One second is 60 frames, so after 50 only the preload has happened, and after 65 the music
    // must have started.
    change(1.0f, ChangeType::Change, false, {music(4)});
    frames(50);
    EXPECT_EQ(audio->calls, (Calls{"preload 4"}));
    frames(15);
    EXPECT_EQ(audio->calls, (Calls{"preload 4", "update 0", "stop non-object 0", "play 4 0 0 0 0 0"}));
}

TEST_F(BgmChangeTest, TheMusicStartsOnceItsPreloadHasFinished) {
    enter(1);
    // Holds every preload open. Twenty frames are far beyond the 0.01 s delay, so it is the
    // preload alone that keeps the music back.
    audio->finishPreloads = false;
    change(0.0f, ChangeType::Change, false, {music(4)});
    frames(20);
    EXPECT_EQ(audio->calls, (Calls{"preload 4"}));
    audio->finishPending();
    frames(1);
    EXPECT_EQ(audio->calls.back(), "play 4 0 0 0 0 0");
}

TEST_F(BgmChangeTest, MusicWithoutASoundRecordEndsItsWaitAtOnceWithALogLine) {
    enter(1);
    audio->unrecorded = {99};
    engine::Layer* layer = manager->getCurrentLayer();
    ASSERT_NE(layer, nullptr);
    apptest::LogCapture log;
    change(0.0f, ChangeType::Change, false, {music(99)});
    EXPECT_TRUE(log.contains("no music record 99")) << log.all();
    frames(3);
    // A wait for a preload that can never finish would stay on the layer for good, so the number
    // of running actions must return to zero.
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u) << "nothing waits on the game layer";
    // Every change naming it ends the same way.
    change(0.0f, ChangeType::Change, false, {music(99)});
    change(0.0f, ChangeType::Change, false, {music(99)});
    frames(3);
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
}

// Both changes name music 4, so finishing its preload would release the first one too if it were
// still waiting. A single "play 4", after "play 5", shows that it was dropped.
TEST_F(BgmChangeTest, ALaterChangeEndsTheWaitOfAnEarlierOneWhichNeverPlaysItsMusic) {
    enter(1);
    engine::Layer* layer = manager->getCurrentLayer();
    ASSERT_NE(layer, nullptr);
    audio->finishPreloads = false;
    change(0.0f, ChangeType::Change, false, {music(4)});
    frames(5);
    change(0.0f, ChangeType::Change, false, {music(5), music(4)});
    frames(5);
    EXPECT_EQ(audio->calls, (Calls{"preload 4", "preload 5", "preload 4"}));
    audio->finishPending();
    frames(3);
    EXPECT_EQ(audio->calls, (Calls{"preload 4", "preload 5", "preload 4", "update 0", "stop non-object 0",
                                   "play 5 0 0 0 0 0", "update 0", "play 4 0 0 0 0 0"}));
    EXPECT_EQ(layer->getNumberOfRunningActions(), 0u);
    frames(10);
    // Three preloads and five playback calls make eight.
    EXPECT_EQ(audio->calls.size(), 8u) << "the first change's music does not come later";
}

// Each row gives the current scene, the requested list and the complete calls expected. Both
// USE_SCENE_SETTING_BGM and -1 ask for the scene's own music, which for scene 1 is number 3,
// looped as the scene data says.
TEST_F(BgmChangeTest, TheScenesOwnMusic) {
    struct Case {
        const char* name;
        int scene;
        GameManager::BgmInfoList list;
        Calls calls;
    };
    const Case cases[] = {
        {"scene music",
         1,
         {music(GameManager::USE_SCENE_SETTING_BGM)},
         {"preload 3", "update 0", "stop non-object 0", "play 3 loop 0 0 0 0 0"}},
        // A scene without music silences the music no object owns and ends
        // the change there.
        {"no scene music", 2, {music(-1), music(4)}, {"update 0", "stop non-object 0"}},
        // Play type 2 leaves the music playing and ignores the rest of the list.
        {"play type 2", 3, {music(-1), music(4)}, {}},
        // Other negative ids are skipped; the next entry is the first played.
        {"none",
         1,
         {music(-5), music(4)},
         {"preload 4", "update 0", "stop non-object 0", "play 4 0 0 0 0 0"}},
        {"empty list", 1, {}, {}},
    };
    for (const Case& c : cases) {
        enter(c.scene);
        change(0.0f, ChangeType::Change, false, c.list);
        // Enough for the first frame to start the clock and the second to pass the short delay,
        // with one to spare.
        frames(3);
        EXPECT_EQ(audio->calls, c.calls) << c.name;
    }
}

TEST_F(BgmChangeTest, BeforeAMoveTheChosenMusicIsRecordedAndTheScenesOwnIsNotPlayed) {
    enter(1);
    // The -1 is resolved to scene 1's music before it is recorded, hence id 3 and loop flag 1
    // below, but nothing is preloaded or played.
    change(0.0f, ChangeType::Change, false, {music(-1)}, true);
    frames(3);
    EXPECT_EQ(manager->getPreMoveBgmId(), 3);
    EXPECT_EQ(manager->getPreMoveBgmLoopFlag(), 1);
    EXPECT_TRUE(audio->calls.empty());

    // Music named by its own id is both recorded and played, even before a move. It does not loop,
    // so the flag goes back to 0.
    change(0.0f, ChangeType::Change, false, {music(7)}, true);
    frames(3);
    EXPECT_EQ(manager->getPreMoveBgmId(), 7);
    EXPECT_EQ(manager->getPreMoveBgmLoopFlag(), 0);
    EXPECT_EQ(audio->calls.back(), "play 7 0 0 0 0 0");
}

TEST_F(BgmChangeTest, AFadingStopRestoresTheMasterVolumeAndAPlainStopDoesNotCutItShort) {
    enter(1);
    // A master volume other than 1 lets the end of the case tell a restored volume from a default
    // one. The record is then emptied so that only the fade's calls are counted.
    audio->setBgmVolume(0.75f, 0.0f);
    audio->calls.clear();
    change(0.5f, ChangeType::Stop, true, {});
    // Set by the call itself, before any frame, so that a later change can already see the fade.
    EXPECT_TRUE(manager->getIsBgmFadeOut());
    // A plain stop while the fade runs leaves it alone.
    change(0.0f, ChangeType::Stop, false, {});
    // The fade lowers the master volume frame by frame and stops nothing.
    frames(20);
    ASSERT_FALSE(audio->calls.empty());
    // The fade's first step still sets the full volume; the lowering starts with the next one.
    EXPECT_EQ(audio->calls.front(), "volume 0.75");
    EXPECT_TRUE(std::all_of(audio->calls.begin(), audio->calls.end(),
                            [](const std::string& call) { return call.starts_with("volume "); }));
    // Twenty frames are about 0.33 s of the 0.5 s, so the volume has dropped but the fade is still
    // on. Twenty more take it past the end.
    EXPECT_LT(audio->bgmVolume, 0.75f);
    EXPECT_TRUE(manager->getIsBgmFadeOut());
    frames(20);
    // The order counts: the music is stopped at volume 0 and only then is the master volume
    // restored, so it is not heard at full volume again.
    EXPECT_EQ(Calls(audio->calls.end() - 3, audio->calls.end()), (Calls{"volume 0", "stop all 0", "volume 0.75"}));
    EXPECT_FALSE(manager->getIsBgmFadeOut());

    // Without a fade running a plain stop stops at once; other types change
    // nothing.
    change(0.0f, ChangeType::Stop, false, {});
    // No frame has run since the call, so a plain stop does not go through a delayed action.
    EXPECT_EQ(audio->calls.back(), "stop all 0");
    audio->calls.clear();
    change(0.0f, ChangeType::Keep, false, {music(4)});
    change(0.0f, static_cast<ChangeType>(0), false, {music(4)});
    frames(3);
    EXPECT_TRUE(audio->calls.empty());
}

// enter() is left out on purpose: with no current scene not even a preload is requested, and a
// stop is ignored as well.
TEST_F(BgmChangeTest, WithoutACurrentSceneTheMusicStaysAsItIs) {
    change(0.0f, ChangeType::Change, false, {music(4)});
    change(0.0f, ChangeType::Stop, false, {});
    frames(3);
    EXPECT_TRUE(audio->calls.empty());
}

TEST_F(BgmChangeTest, ProjectStartAndRestartSilenceEverythingAndStartTheScenesMusic) {
    // These calls come within startProjectData() itself. The preload is last, so the old sounds
    // are silenced before the new music is asked for.
    const Calls silence{"stop non-object 0", "stop se", "stop voice", "preload 3"};
    const Calls play{"update 0", "stop non-object 0", "play 3 loop 0 0 0 0 0"};
    manager->startProjectData(1);
    EXPECT_EQ(audio->calls, silence);
    // The first frame starts the delay's clock and the second passes it, as with any other change.
    frames(2);
    // Skips the four silencing and preload calls checked above. Music 3 loops because scene 1 says
    // so.
    EXPECT_EQ(Calls(audio->calls.begin() + 4, audio->calls.end()), play);

    audio->calls.clear();
    // Takes no scene id, yet must produce the same calls for the same scene's music.
    manager->restartProjectData();
    EXPECT_EQ(audio->calls, silence);
    frames(2);
    EXPECT_EQ(Calls(audio->calls.begin() + 4, audio->calls.end()), play);
}

}  // namespace
