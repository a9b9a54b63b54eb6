/*
 * Drives the game layer through moves between scenes and checks what is on screen, what sounds and
 * which scene runs at each point. Every test builds a small project as JSON text, loads it through
 * the game manager and steps frames by hand, so a phase's progress follows from the number of
 * frames run. Most tests start in scene 10, switch the door on and then sample the leaving and
 * entering phases. The managers are process-wide singletons, so the fixture purges them around
 * each run. Sound requests go to a recording audio manager whose list of calls the tests read
 * back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "AppTestSupport.h"
#include "RecordingAudioManager.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/SceneData.h"
#include "data/Timer.h"
#include "debug/DebugManager.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/files/FileUtils.h"
#include "engine/render/RenderTexture.h"
#include "input/InputManager.h"
#include "presentation/AudioManager.h"
#include "scene/Scene.h"
#include "support/GLTestWindow.h"
#include "support/LogCapture.h"

namespace {

// The step handed to every update. Durations in the links count 300 to the second, so 300 lasts 60
// of these frames and 150 lasts 30.
constexpr float FRAME = 1.0f / 60.0f;
constexpr int WIDTH = 320;
constexpr int HEIGHT = 180;
// Id of the switch that opens the second link. The JSON below spells it out as 50 in the link's
// condition and in the switch list, so all three must change together.
constexpr int DOOR = 50;

// What a link plays on leaving and on entering.
struct Effect {
    int preKind = 11;
    int preDuration300 = 0;
    int postKind = 11;
    int postDuration300 = 0;
    // A sound id below zero means no sound: flowLink derives the play flag from the sign, so id 0
    // would count as a sound.
    int preSe = -1;
    int postSe = -1;
    int preBgmType = 3;
    // Used by the sound test as 0 for a music change at the start of the leaving phase and 1 for
    // one at its end.
    int preBgmTiming = 0;
};

// Builds one link as JSON by splicing the effect's numbers into fixed text. The screen ids are
// those of the flow's screens, not scene ids. Members the tests do not vary keep constant values,
// and the condition block goes last, followed by the closing brace.
std::string flowLink(int id, int fromScreen, int toScreen, const Effect& e, bool onDoor) {
    const auto flag = [](bool value) { return value ? "true" : "false"; };
    // Both variants supply the same three members without a trailing comma, so the text stays well
    // formed whichever one is spliced in at the end.
    const std::string door = onDoor ? R"("changeConditionType": 1, "switchVariableChanged": true,
        "switchVariableConditionList": [{"swtch": true, "switchObjectId": 0, "switchQualifierId": 0,
            "switchId": 50, "switchValue": 0, "variableObjectId": 0, "variableQualifierId": 0, "variableId": 0,
            "compareOperator": 0, "compareValueType": 0, "comparedValue": 0, "comparedVariableObjectId": 0,
            "comparedVariableQualifierId": 0, "comparedVariableId": 0}])"
                                    : R"("changeConditionType": 0, "switchVariableChanged": false,
        "switchVariableConditionList": [])";
    return R"({"id": )" + std::to_string(id) + R"(, "screenIdPair": [)" + std::to_string(fromScreen) + ", " +
           std::to_string(toScreen) + R"(], "priority": 0,
        "preMoveEffect": )" + std::to_string(e.preKind) + R"(, "preMoveDuration300": )" +
           std::to_string(e.preDuration300) + R"(, "preMoveBgmChangeType": )" + std::to_string(e.preBgmType) +
           R"(, "preMoveBgmFadeout": false, "preMoveBgmId": -1, "preMoveBgmLoop": false,
        "preMoveBgmChangeTiming": )" + std::to_string(e.preBgmTiming) + R"(, "preMovePlaySe": )" +
           flag(e.preSe >= 0) + R"(, "preMoveSeId": )" + std::to_string(e.preSe) + R"(,
        "postMoveEffect": )" + std::to_string(e.postKind) + R"(, "postMoveDuration300": )" +
           std::to_string(e.postDuration300) + R"(, "postMoveBgmChangeType": 3, "postMoveBgmChangeTiming": 0,
        "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false, "postMovePlaySe": )" +
           flag(e.postSe >= 0) + R"(, "postMoveSeId": )" + std::to_string(e.postSe) + R"(,
        "postMoveChangeSwitchVariable": false, "postMoveSwitchVariableAssignList": [],
        "postMoveExecuteObjectAction": false, "postMoveObjectActionList": [], "startPointGroup": 0,
        "inputConditionList": [], "memo": "", "noInput": false, "useInput": false, "sceneTerminated": false,
        "timeElapsed": false, "timeElapsed300": 0, )" +
           door + "}";
}

// The start screen leads to scene 10 (with `start`), scene 10 to scene 20
// while the Door switch is on (with `door`). Scene 30 is the loading scene
// when `loading`. The door's screen may name another scene.
std::string project(const Effect& start, const Effect& door, bool loading = false, int doorSceneId = 20) {
    // The optional loading member carries its own comma, so leaving it out keeps the object valid.
    // Only the third flow screen takes doorSceneId, while the scene list stays at 10, 20 and 30:
    // passing 99 gives a link that leads to a scene the project does not have.
    return R"({)" + std::string(loading ? R"("loadingSceneId": 30,)" : "") + R"(
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "gameInformation": {"title": "Moves", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "switchList": [{"id": 50, "name": "Door", "folder": false, "initialValue": false, "toBeSaved": true,
                      "memo": ""}],
      "transitionFlow": {"flowScreenList": [{"id": 1, "scene": true, "sceneMenuId": -1},
        {"id": 2, "scene": true, "sceneMenuId": 10}, {"id": 3, "scene": true, "sceneMenuId": )" + std::to_string(doorSceneId) + R"(}],
        "flowLinkList": [)" +
           flowLink(1, 1, 2, start, false) + "," + flowLink(2, 2, 3, door, true) + R"(]},
      "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "sceneList": [
        {"id": 10, "name": "A", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}},
        {"id": 20, "name": "B", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}},
        {"id": 30, "name": "Loading", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}}}]})";
}

class SceneTransitionTest : public ::testing::Test {
protected:
    // Purging comes first, so that nothing survives from an earlier test or an earlier loop case.
    // The recording audio manager goes in before any project is loaded, so it is in place for the
    // first scene too.
    void SetUp() override {
        GameManager::purge();
        InputManager::purge();
        AudioManager::purge();
        engine::Director::purge();
        // Skipping here leaves the writable path unread, and TearDown still runs after a skip;
        // that is why it checks for an empty path before restoring.
        if (!testsupport::GLTestWindow::attach(WIDTH, HEIGHT, WIDTH, HEIGHT)) GTEST_SKIP() << "no display";
        _writable = engine::FileUtils::getInstance()->getWritablePath();
        engine::FileUtils::getInstance()->setWritablePath(dir.path() + "writable/");
        GameManager::setApplicationPath(dir.path());
        InputManager::getInstance()->init(nullptr);
        audio = apptest::RecordingAudioManager::install();
    }
    void TearDown() override {
        // The canvas leaves and is released while the managers still exist; they are purged only
        // afterwards.
        if (canvas) canvas->onExit();
        canvas = nullptr;
        GameManager::purge();
        InputManager::purge();
        AudioManager::purge();
        zerv::DebugManager::purge();
        engine::Director::purge();
        GameManager::setApplicationPath("");
        if (!_writable.empty()) engine::FileUtils::getInstance()->setWritablePath(_writable);
    }

    // Writes the project to the temporary directory, loads it and enters its canvas by hand, since
    // no running director does so here. The returned layer is a plain pointer, while the fixture's
    // canvas reference keeps the scene alive. It is null if there is no canvas or the current
    // layer is not a GameScene. The load is checked with EXPECT because ASSERT needs a function
    // returning void.
    GameScene* load(const std::string& json) {
        const std::string path = dir.path() + "Game/data/project.json";
        apptest::writeFile(path, json);
        EXPECT_TRUE(GameManager::getInstance()->loadJsonFile(path));
        canvas = GameManager::getInstance()->createCanvas(0, false);
        if (!canvas) return nullptr;
        canvas->onEnter();
        layer = dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer());
        return layer;
    }
    // One frame in the engine's order: actions, the manager, the game layer.
    void frame(bool withManager = true) const {
        engine::Director::getInstance()->getActionManager()->update(FRAME);
        // Without the manager's update, a loading state set by a test is not advanced by it, which
        // lets a test hold the load open for as long as it likes.
        if (withManager) GameManager::getInstance()->update(FRAME);
        layer->update(FRAME);
    }
    void frames(int count) const {
        for (int i = 0; i < count; ++i) frame();
    }
    // Gives -1 while there is no current scene or it has no data, so waiting loops can compare ids
    // before the first scene exists.
    static int currentSceneId() {
        const zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
        return scene && scene->getSceneData() ? scene->getSceneData()->getId() : -1;
    }
    // Starts in scene 10 and opens the door: the frame the change starts in
    // has run.
    void startAndOpenTheDoor(const Effect& door, bool loading = false, int doorSceneId = 20) {
        // A failed ASSERT in here returns from this helper alone, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_NE(load(project(Effect{}, door, loading, doorSceneId)), nullptr);
        // The waits are bounded, so a transition that gets stuck shows up as a failed check below
        // and not as a hang.
        for (int i = 0; i < 6 && layer->getTransitionState() != GameScene::TransitionState::Idle; ++i) frame();
        for (int i = 0; i < 6 && currentSceneId() != 10; ++i) frame();
        ASSERT_EQ(currentSceneId(), 10);
        frame();
        ASSERT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
        // Drops what the start recorded, so later counts cover the door's move alone. It has to
        // come before the switch is set, because the very next frame may already play the leaving
        // sound.
        audio->calls.clear();
        GameManager::getInstance()->getPlayData()->getCommonSwitchData(DOOR)->setValue(true);
        frame();
        ASSERT_EQ(layer->getTransitionState(), GameScene::TransitionState::Leaving);
    }

    apptest::TempDir dir;
    engine::RefPtr<engine::Scene> canvas;
    GameScene* layer = nullptr;
    apptest::RecordingAudioManager* audio = nullptr;

private:
    std::string _writable;
};

// The start link asks for 600 in each phase, two seconds or 120 frames apiece, yet the whole
// change has to be over within four frames.
TEST_F(SceneTransitionTest, LeavingTheStartScreenShowsTheFirstSceneAtOnceWhateverTheLinkPlays) {
    Effect slow;
    slow.preKind = 1;
    slow.preDuration300 = 600;
    slow.postKind = 5;
    slow.postDuration300 = 600;
    ASSERT_NE(load(project(slow, Effect{})), nullptr);
    frame();
    // No scene yet: the first picture is plain black.
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Leaving);
    EXPECT_TRUE(layer->getFadeSpriteBefore()->isVisible());
    EXPECT_TRUE(layer->getLayerColor()->isVisible());
    // Starts at one because a frame has already run above.
    int count = 1;
    while (layer->getTransitionState() != GameScene::TransitionState::Idle && count < 10) {
        frame();
        ++count;
    }
    EXPECT_LE(count, 4);
    EXPECT_EQ(currentSceneId(), 10);
    EXPECT_FALSE(layer->getFadeSpriteBefore()->isVisible());
    EXPECT_FALSE(layer->getFadeSpriteAfter()->isVisible());
}

// Sampled half-way through each phase and at its end; positions in pixels,
// opacities 0 to 255.
TEST_F(SceneTransitionTest, FadesAndSlidesPlayOverTheirDurations) {
    struct Case {
        const char* name;
        int kind;
        engine::Color3B colour;
        // Half-way through phase 1 and phase 2: the old picture's and the
        // new picture's position and opacity.
        engine::Vec2 oldHalf;
        int oldOpacityHalf;
        engine::Vec2 newHalf;
        int newOpacityHalf;
    };
    // Half-way values follow from the 320 by 180 screen: a slide left has the old picture at x =
    // -160 and the new one at 160, a slide up has them at y = 90 and -90. Fades stay in place at
    // about half of 255.
    const Case cases[] = {
        {"fade through black", 1, engine::Color3B::BLACK, {0, 0}, 128, {0, 0}, 128},
        {"fade through white", 2, engine::Color3B::WHITE, {0, 0}, 128, {0, 0}, 128},
        {"slide left", 5, engine::Color3B::BLACK, {-WIDTH / 2.0f, 0}, 255, {WIDTH / 2.0f, 0}, 255},
        {"slide up", 3, engine::Color3B::BLACK, {0, HEIGHT / 2.0f}, 255, {0, -HEIGHT / 2.0f}, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Effect door;
        door.preKind = door.postKind = c.kind;
        door.preDuration300 = door.postDuration300 = 300;
        ASSERT_NO_FATAL_FAILURE(startAndOpenTheDoor(door));
        GameManager* manager = GameManager::getInstance();
        EXPECT_TRUE(manager->getIsSceneMoving());
        // Taken once the change has begun, to show below that the game's frame counter stays still
        // while the pictures move.
        const int frameCount = manager->getFrame();

        // 30 of the phase's 60 frames. At an even pace a frame moves a picture by about 5.3 pixels
        // across or 3 up and changes the opacity by 4.25, so the tolerance of 12 absorbs the frame
        // or two by which the start may be off.
        frames(30);
        engine::RenderTexture* old = layer->getFadeSpriteBefore();
        EXPECT_NEAR(old->getPositionX(), c.oldHalf.x, 12.0f);
        EXPECT_NEAR(old->getPositionY(), c.oldHalf.y, 12.0f);
        EXPECT_NEAR(old->getOpacity(), c.oldOpacityHalf, 12);
        EXPECT_EQ(layer->getLayerColor()->getColor(), c.colour);
        EXPECT_EQ(currentSceneId(), 10);
        // The game stands still meanwhile.
        EXPECT_EQ(manager->getFrame(), frameCount);

        // About 30 frames of the phase remain; the limit of 40 leaves some room for the change of
        // scene itself.
        for (int i = 0; i < 40 && currentSceneId() != 20; ++i) frame();
        ASSERT_EQ(currentSceneId(), 20);
        EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Entering);
        frames(30);
        engine::RenderTexture* fresh = layer->getFadeSpriteAfter();
        EXPECT_TRUE(fresh->isVisible());
        EXPECT_NEAR(fresh->getPositionX(), c.newHalf.x, 12.0f);
        EXPECT_NEAR(fresh->getPositionY(), c.newHalf.y, 12.0f);
        EXPECT_NEAR(fresh->getOpacity(), c.newOpacityHalf, 12);
        EXPECT_TRUE(manager->getIsSceneMoving());

        for (int i = 0; i < 40 && layer->getTransitionState() != GameScene::TransitionState::Idle; ++i) frame();
        EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
        EXPECT_FALSE(manager->getIsSceneMoving());
        EXPECT_FALSE(fresh->isVisible());
        EXPECT_FALSE(layer->getLayerColor()->isVisible());
        const int counted = manager->getFrame();
        frame();
        EXPECT_EQ(manager->getFrame(), counted + 1);
        // Each case needs fresh singletons and a new project, so the fixture is rebuilt by hand.
        // The framework's own TearDown then takes down the one set up after the last case.
        TearDown();
        SetUp();
    }
}

TEST_F(SceneTransitionTest, APushHoldsWhileTheNextSceneLoadsThenMovesBothPicturesTogether) {
    Effect door;
    door.preKind = 8;  // push down
    door.preDuration300 = 300;
    door.postKind = 1;  // not used by a push
    door.postDuration300 = 900;
    ASSERT_NO_FATAL_FAILURE(startAndOpenTheDoor(door, true));
    GameManager* manager = GameManager::getInstance();
    // Loading takes long: the old picture stays where it is.
    manager->setStateLoadResouces(GameManager::EnumStateLoadResources::Requested);
    // 20 frames would take the old picture a third of the way down if the push had started, so a
    // position of exactly zero shows that it waits for the load.
    for (int i = 0; i < 20; ++i) frame(false);
    engine::RenderTexture* old = layer->getFadeSpriteBefore();
    EXPECT_EQ(old->getPosition(), engine::Vec2::ZERO);
    EXPECT_EQ(currentSceneId(), 10);

    manager->setStateLoadResouces(GameManager::EnumStateLoadResources::Loaded);
    // The scene changes within a few frames of the load being done, before the pictures have moved
    // far, because a push shows both scenes at once. A fade changes scene only after its leaving
    // phase.
    for (int i = 0; i < 10 && currentSceneId() != 20; ++i) frame();
    ASSERT_EQ(currentSceneId(), 20);
    frames(30);
    engine::RenderTexture* fresh = layer->getFadeSpriteAfter();
    EXPECT_NEAR(old->getPositionY(), -HEIGHT / 2.0f, 12.0f);
    // Checked far more tightly than the positions themselves: the two pictures must stay exactly
    // one screen height apart, for example -90 and 90 half way, or a gap or overlap would show.
    EXPECT_FLOAT_EQ(fresh->getPositionY() - old->getPositionY(), static_cast<float>(HEIGHT));
    EXPECT_EQ(old->getPositionX(), 0.0f);
    EXPECT_TRUE(old->isVisible());
    // With the 30 frames above this allows roughly 70, enough for the push's 60 but not for the
    // 180 that the entering duration of 900 would take.
    for (int i = 0; i < 40 && layer->getTransitionState() != GameScene::TransitionState::Idle; ++i) frame();
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
    EXPECT_FALSE(old->isVisible());
}

TEST_F(SceneTransitionTest, SoundsPlayAtEachPhaseStartAndMusicAtTheChosenTiming) {
    struct Case {
        const char* name;
        int bgmTiming;
        bool stoppedAtStart;
    };
    for (const Case& c : {Case{"music at the start", 0, true}, Case{"music at the end", 1, false}}) {
        SCOPED_TRACE(c.name);
        Effect door;
        door.preKind = door.postKind = 1;
        door.preDuration300 = door.postDuration300 = 150;
        door.preSe = 5;
        door.postSe = 6;
        door.preBgmType = 1;  // stop
        door.preBgmTiming = c.bgmTiming;
        ASSERT_NO_FATAL_FAILURE(startAndOpenTheDoor(door));
        // Matches whole entries, so the texts must equal what the recording manager writes for a
        // call.
        const auto count = [this](const std::string& call) {
            return std::count(audio->calls.begin(), audio->calls.end(), call);
        };
        EXPECT_EQ(count("se 5"), 1);
        EXPECT_EQ(count("se 6"), 0);
        // The helper has already run the first leaving frame, so a stop timed at the start is on
        // record by now and one timed at the end is not.
        EXPECT_EQ(count("stop all 0"), c.stoppedAtStart ? 1 : 0);
        // 20 of the 30 leaving frames: still inside the phase, where neither timing may add a
        // stop.
        frames(20);
        EXPECT_EQ(count("stop all 0"), c.stoppedAtStart ? 1 : 0);
        for (int i = 0; i < 30 && currentSceneId() != 20; ++i) frame();
        ASSERT_EQ(currentSceneId(), 20);
        // Once the new scene is in, both timings have led to exactly one stop, and each sound has
        // played once.
        EXPECT_EQ(count("stop all 0"), 1);
        EXPECT_EQ(count("se 6"), 1);
        EXPECT_EQ(count("se 5"), 1);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneTransitionTest, TheMenuCanKeepTheLoadingSceneShownForTwoSeconds) {
    Effect door;
    ASSERT_NO_FATAL_FAILURE(startAndOpenTheDoor(door, true));
    GameManager* manager = GameManager::getInstance();
    zerv::DebugManager::getInstance()->setForceLoadingDisplay(true);
    // Nothing to load, but the menu asks for the loading scene: it shows
    // after a second and goes after two.
    const auto start = std::chrono::steady_clock::now();
    // Measures real time. Each turn of the loops below sleeps 20 ms for a game step of about 16.7
    // ms, so the clock does not lag behind the game's own time.
    const auto seconds = [start] {
        return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    };
    frames(3);
    EXPECT_EQ(manager->getLoadingScene()->getParent(), nullptr);
    // The time limit ends the wait if the loading scene is not shown; the check on the current
    // scene then fails.
    while (manager->getLoadingScene()->getParent() != layer && seconds() < 3.0f) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(seconds(), 1.0f);
    EXPECT_EQ(manager->getCurrentScene(), manager->getLoadingScene());
    while (currentSceneId() != 20 && seconds() < 4.0f) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(seconds(), 2.0f);
    EXPECT_EQ(currentSceneId(), 20);
    EXPECT_EQ(manager->getLoadingScene()->getParent(), nullptr);
}

TEST_F(SceneTransitionTest, ASceneTheProjectLacksKeepsTheSceneThatRuns) {
    testsupport::LogCapture log;
    Effect door;
    // Short phases of 30, a tenth of a second or 6 frames each, so the 40 frames allowed below
    // cover the whole attempt.
    door.preKind = door.postKind = 1;
    door.preDuration300 = door.postDuration300 = 30;
    ASSERT_NO_FATAL_FAILURE(startAndOpenTheDoor(door, false, 99));
    // The move is already under way. With the switch left on, scene 10 would meet the link's
    // condition again as soon as it runs on, and would set off for the missing scene once more.
    GameManager::getInstance()->getPlayData()->getCommonSwitchData(DOOR)->setValue(false);
    zerv::Scene* running = GameManager::getInstance()->getCurrentScene();
    for (int i = 0; i < 40 && layer->getTransitionState() != GameScene::TransitionState::Idle; ++i) frame();
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
    EXPECT_EQ(GameManager::getInstance()->getCurrentScene(), running);
    EXPECT_EQ(running->getScenePhase(), zerv::Scene::EnumPhase::Started);
    EXPECT_TRUE(log.contains("scene 99 is not in the project")) << log.all();
    EXPECT_FALSE(GameManager::getInstance()->getIsSceneMoving());
    // It runs on, with its own links.
    const float elapsed = running->getElapsedTime();
    frame();
    EXPECT_GT(running->getElapsedTime(), elapsed);
    // The layer's links still belong to scene 10, so a later door opening would be looked up in
    // the right list.
    EXPECT_EQ(layer->getLinkListSceneId(), 10);
}

TEST_F(SceneTransitionTest, ASceneEndWithoutALinkOfThisScenePlaysNothing) {
    Effect door;
    // The door's link carries a sound so that wrongly reusing it for scene 20's end would leave a
    // call on record.
    door.preSe = 5;
    ASSERT_NO_FATAL_FAILURE(startAndOpenTheDoor(door));
    for (int i = 0; i < 6 && layer->getTransitionState() != GameScene::TransitionState::Idle; ++i) frame();
    ASSERT_EQ(currentSceneId(), 20);
    // Scene 20 has no link: the index of the door's link is not one of its.
    testsupport::LogCapture log;
    audio->calls.clear();
    // Held, so that the new scene cannot be made at the ended one's freed
    // address.
    const engine::RefPtr<zerv::Scene> before = GameManager::getInstance()->getCurrentScene();
    // Ends the scene directly, without any link's condition being met.
    GameManager::getInstance()->setNeedTerminateScene(true);
    frame();
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Leaving);
    EXPECT_TRUE(log.contains("plays no effect")) << log.all();
    for (int i = 0; i < 4 && layer->getTransitionState() != GameScene::TransitionState::Idle; ++i) frame();
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
    // The scene starts again, silently.
    EXPECT_EQ(currentSceneId(), 20);
    // The same id but another object: the scene was made anew and did not simply run on.
    EXPECT_NE(GameManager::getInstance()->getCurrentScene(), before.get());
    // Looks for entries that begin with "se ", whatever the sound's id; other calls, such as those
    // for music, do not matter here.
    EXPECT_TRUE(std::none_of(audio->calls.begin(), audio->calls.end(),
                             [](const std::string& call) { return call.rfind("se ", 0) == 0; }));
}

}  // namespace
