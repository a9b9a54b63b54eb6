/*
 * Runs the whole player on generated projects and checks how one scene gives way to the next, by
 * window pixels, transition state and object positions. The fade tests watch one pixel at the
 * window's centre while a flow link or a load takes the screen through black. The portal tests
 * start heroes inside end A of a portal, let it carry them and look at where, when and under which
 * instance id they turn up at end B. Each portal fixture changes a few fields of a setup struct,
 * from which the project text is built before the player starts. Timings count 60 frames to the
 * second, while durations in the project are in 1/300 s.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "animation/Player.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "app/GameScene.h"
#include "data/ObjectData.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/PlayObjectData.h"
#include "object/Object.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/LogCapture.h"
#include "support/PngFile.h"

namespace {

// The project texts of the fade tests and of scene() spell out 320 and 180 themselves, so a change
// here has to be made there too.
constexpr int WIDTH = 320;
constexpr int HEIGHT = 180;

// Writes one link of the transition flow. The same kind and duration go into the way out and the
// way in, so a duration of 300 means one second for each. The text before the last argument ends
// with a comma and the brace follows it, so that argument must hold at least one member and no
// trailing comma.
std::string flowLink(int id, int fromScreen, int toScreen, int kind, int duration300, const std::string& when) {
    const std::string k = std::to_string(kind);
    const std::string d = std::to_string(duration300);
    return R"({"id": )" + std::to_string(id) + R"(, "screenIdPair": [)" + std::to_string(fromScreen) + ", " +
           std::to_string(toScreen) + R"(], "priority": 0,
        "preMoveEffect": )" + k + R"(, "preMoveDuration300": )" + d + R"(, "preMoveBgmChangeType": 3,
        "preMoveBgmFadeout": false, "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0,
        "preMovePlaySe": false, "preMoveSeId": -1, "postMoveEffect": )" + k + R"(, "postMoveDuration300": )" + d +
           R"(, "postMoveBgmChangeType": 3, "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false,
        "postMoveBgmId": -1, "postMoveBgmLoop": false, "postMovePlaySe": false, "postMoveSeId": -1,
        "postMoveChangeSwitchVariable": false, "postMoveSwitchVariableAssignList": [],
        "postMoveExecuteObjectAction": false, "postMoveObjectActionList": [], "startPointGroup": 0,
        "inputConditionList": [], "switchVariableChanged": false, "switchVariableConditionList": [], "memo": "",
        "changeConditionType": 0, "noInput": false, "useInput": false, "sceneTerminated": false, )" +
           when + "}";
}

// Writes a scene of one screen in a plain background colour, by which the pixel checks tell the
// scenes apart. Extra members go in right after the first layer, so the text passed must begin
// with a comma.
std::string scene(int id, int red, int green, int blue, const std::string& members = "") {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "S)" + std::to_string(id) +
           R"(", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 320, "limitCameraHeight": 180,
         "bgColorR": )" + std::to_string(red) + R"(, "bgColorG": )" + std::to_string(green) +
           R"(, "bgColorB": )" + std::to_string(blue) + R"(, "layer1": {"name": "front", "tile": {}})" + members +
           "}";
}

// The start leads to the red scene 20; a fade through black of a second
// each way leads on to the blue scene 10 after half a second (30 frames:
// room for a case to act in the red scene first, however many frames the
// change into it took).
std::string fadeProject() {
    // The first condition lets a link go at once; the second waits 150/300 s, half a second.
    const std::string now = R"("timeElapsed": false, "timeElapsed300": 0)";
    const std::string soon = R"("timeElapsed": true, "timeElapsed300": 150)";
    // Links name flow screens, not scenes: screen 3 holds scene 20 and screen 2 holds scene 10. So
    // the link from 1 to 3 opens the red scene and the one from 3 to 2 leads on to the blue scene.
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
      "gameInformation": {"title": "Fade", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "transitionFlow": {"flowScreenList": [{"id": 1, "scene": true, "sceneMenuId": -1},
        {"id": 2, "scene": true, "sceneMenuId": 10}, {"id": 3, "scene": true, "sceneMenuId": 20}],
        "flowLinkList": [)" +
           flowLink(1, 1, 3, 11, 0, now) + "," + flowLink(2, 3, 2, 1, 300, soon) + R"(]},
      "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "sceneList": [)" +
           scene(10, 0, 0, 255) + "," + scene(20, 255, 0, 0) + "]}";
}

class FadeTransitionTest : public e2etest::PlayerFixture {
protected:
    FadeTransitionTest() : PlayerFixture("Fade", fadeProject()) {}
    // Null when the current layer is not a GameScene, so the tests check the result before using
    // it.
    static GameScene* gameLayer() { return dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer()); }
};

TEST_F(FadeTransitionTest, AFadeLinkDarkensTheScreenAndBringsTheNextSceneIn) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Color4B centre;
    // The address is handed over once and the later checks just read the variable, which the
    // running frames keep up to date. It therefore has to live as long as frames are run.
    probeWindowPixel(WIDTH / 2, HEIGHT / 2, &centre);
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    runFrames(2);
    EXPECT_EQ(centre, engine::Color4B(255, 0, 0, 255));

    GameScene* layer = gameLayer();
    ASSERT_NE(layer, nullptr);
    // The link waits about 30 frames before it starts, so 60 are enough to see it leave.
    for (int frame = 0; frame < 60 && layer->getTransitionState() == GameScene::TransitionState::Idle; ++frame)
        runFrames(1);
    ASSERT_EQ(layer->getTransitionState(), GameScene::TransitionState::Leaving);

    // Half-way out: the red scene half gone to black.
    runFrames(30);
    // A fade of 60 frames takes 255 / 60 = 4.25 off the red in each, so 30 frames leave about 127.
    // The bounds of 90 and 170 accept roughly 20 to 38 frames, which leaves room for a few frames
    // of offset.
    EXPECT_GT(centre.r, 90);
    EXPECT_LT(centre.r, 170);
    // No blue yet: the next scene must not shine through while the old one is still leaving.
    EXPECT_EQ(centre.b, 0);
    // Black between the scenes, then half-way in: the blue scene half there.
    for (int frame = 0; frame < 40 && currentSceneId() != 10; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 10);
    runFrames(1);
    // The scene id changes while the screen is black, so the blue has only just begun to rise:
    // below 30 is at most about seven frames of the fade.
    EXPECT_LT(centre.b, 30);
    EXPECT_EQ(centre.r, 0);
    runFrames(30);
    EXPECT_GT(centre.b, 90);
    EXPECT_LT(centre.b, 170);
    // In: the blue scene runs.
    for (int frame = 0; frame < 40 && layer->getTransitionState() != GameScene::TransitionState::Idle; ++frame)
        runFrames(1);
    // One more frame, so that the exact colour below comes from a frame that began with the
    // transition already over.
    runFrames(1);
    EXPECT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
    EXPECT_EQ(centre, engine::Color4B(0, 0, 255, 255));
    EXPECT_FALSE(GameManager::getInstance()->isSceneChanging());
}

TEST_F(FadeTransitionTest, ALoadOfAnotherSceneFadesTheSceneOutAndTheSavedOneIn) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Color4B centre;
    probeWindowPixel(WIDTH / 2, HEIGHT / 2, &centre);
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    GameScene* layer = gameLayer();
    ASSERT_NE(layer, nullptr);
    // The scene id can already be 20 while the change into it is still under way, so both signs of
    // a transition have to clear before the save is asked for.
    for (int frame = 0; frame < 60 && (layer->getTransitionState() != GameScene::TransitionState::Idle ||
                                       GameManager::getInstance()->isSceneChanging());
         ++frame)
        runFrames(1);

    // Saved in the red scene, before its link leads on to the blue one.
    zerv::data::PlayData* play = GameManager::getInstance()->getPlayData();
    using zerv::data::EnumProjectSystemSwitch;
    // The slot is set before the switch that asks for the save, so it is in place whenever the
    // switch is acted on.
    play->getCommonVariableData(static_cast<int>(zerv::data::EnumProjectSystemVariable::FileSlot))->setValue(1);
    play->getCommonSwitchData(static_cast<int>(EnumProjectSystemSwitch::SaveFile))->setValue(true);
    runFrames(1);
    // The red scene's link goes off after half a second. These checks make sure that the save came
    // before that and was not taken during the fade.
    ASSERT_EQ(layer->getTransitionState(), GameScene::TransitionState::Idle);
    ASSERT_EQ(currentSceneId(), 20);
    // Reads the scene id back from the save file. Without it, a save of the wrong scene would only
    // show up much later, as a wrong colour after the load.
    ASSERT_EQ(GameManager::getInstance()->getSceneIdFromSaveDataFile(), 20) << "the save is of the red scene";
    // Lets the link's wait and both halves of its fade pass, about 150 frames, with 300 as the
    // limit.
    for (int frame = 0; frame < 300 && (currentSceneId() != 10 ||
                                        layer->getTransitionState() != GameScene::TransitionState::Idle);
         ++frame)
        runFrames(1);
    ASSERT_EQ(currentSceneId(), 10);
    runFrames(1);
    ASSERT_EQ(centre, engine::Color4B(0, 0, 255, 255));

    // Loaded: a second out of the blue scene through black ...
    play->getCommonSwitchData(static_cast<int>(EnumProjectSystemSwitch::LoadFile))->setValue(true);
    runFrames(1);
    // The load has a state of its own, not the Leaving of a link. The slot variable is not set
    // again: the load relies on the 1 written before the save.
    ASSERT_EQ(layer->getTransitionState(), GameScene::TransitionState::LoadFade);
    runFrames(30);
    EXPECT_GT(centre.b, 90);
    EXPECT_LT(centre.b, 170);
    EXPECT_EQ(centre.r, 0);
    // ... and a second into the red one, half there half-way through.
    for (int frame = 0; frame < 40 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);
    runFrames(1);
    EXPECT_LT(centre.r, 30);
    // Nothing of the blue scene may be left once the saved scene has taken over.
    EXPECT_EQ(centre.b, 0);
    runFrames(30);
    EXPECT_GT(centre.r, 90) << "the saved scene fades in, not black";
    EXPECT_LT(centre.r, 170);
    EXPECT_EQ(centre.b, 0);
    for (int frame = 0; frame < 40 && layer->getTransitionState() == GameScene::TransitionState::LoadFade; ++frame)
        runFrames(1);
    // The red scene still has its timed link to the blue one, so the full red is compared right
    // after the fade ends and not after a longer wait.
    runFrames(1);
    EXPECT_EQ(centre, engine::Color4B(255, 0, 0, 255));
}

// Where end B of the portal lies and what the scenes hold besides.
struct PortalSetup {
    // The members of end B without their braces, as they are pasted into the portal's area list.
    // The centre is where the heroes arrive: 200 + 40 / 2 = 220 and 40 + 40 / 2 = 60.
    std::string endB = R"("sceneId": 30, "layerIndex": 0, "x": 200, "y": 40, "width": 40, "height": 40)";
    std::string scene20Members;  // appended after scene 20's first layer
    // The heroes are placed 20 pixels apart from x 80 on, so up to three fit well inside end A,
    // which ends at x 140.
    int heroes = 3;
    // The move's effect; a push plays its leaving kind and duration on both
    // sides.
    int moveKind = 11;
    int moveDuration300 = 0;
    bool wideScene30 = false;  // three screens wide, the camera free across them
};

// End A of portal 4 covers (60, 60)-(140, 140) of scene 20, where the
// heroes stand (at x 80, 100 and 120); end B, by default centred on
// (220, 60), lies in scene 30. The heroes are shown one after another,
// 60/300 s apart, after a move of 30/300 s.
std::string portalProject(const PortalSetup& setup = {}) {
    // Only the way out follows the setup; the way in keeps kind 11 and 30/300 s. The last member
    // is the 60/300 s between one hero's appearance and the next.
    const std::string moveSetting = R"({"id": 4,
        "preMoveEffect": )" + std::to_string(setup.moveKind) + R"(, "preMoveDuration300": )" +
                                    std::to_string(setup.moveDuration300) + R"(,
        "preMoveBgmChangeType": 3, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 11, "postMoveDuration300": 30, "postMoveBgmChangeType": 3,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
        "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false,
        "postMoveObjectActionList": [],
        "preMoveConditionType": 0, "preMoveConditionDuration300": 0, "preMoveSwitchVariableCondition": false,
        "preMoveSwitchVariableConditionList": [], "preMoveInvalidateTouchedPlayer": false,
        "preMoveKeepDisplay": false, "preMoveChangeSwitchVariable": false, "preMoveSwitchVariableAssignList": [],
        "preMoveKeyInput": false, "preMoveOperationKeyId": 1, "preMoveTouchedSwitchVariableCondition": false,
        "preMoveTouchedSwitchVariableConditionList": [], "postMoveOnlyTransportPlayersTouching": true,
        "postMoveShowPlayersInTouchedOrder": true, "postMoveShowDuration300": 60})";
    // The first area is end A, the second end B. The move setting is written twice, one entry for
    // each direction. With both keep-position members false, the heroes are set on the centre of
    // end B instead of keeping their offsets from the centre of end A.
    const std::string portal = R"({"id": 4, "name": "Door", "folder": false, "reverseMoveSettingSame": true,
        "areaSettingList": [
          {"sceneId": 20, "layerIndex": 0, "x": 60, "y": 60, "width": 80, "height": 80,
           "keepHorzPosition": false, "keepVertPosition": false, "rePortalDirectionBit": 0},
          {)" + setup.endB + R"(,
           "keepHorzPosition": false, "keepVertPosition": false, "rePortalDirectionBit": 0}],
        "movableList": [true, true], "moveSettingList": [)" +
                               moveSetting + "," + moveSetting + "]}";
    // Each hero is a scene part with its own part id but the same object id 1, which is what
    // heroes() later looks for.
    const auto hero = [](int part, int x, int y) {
        return R"({"id": )" + std::to_string(part) + R"(, "name": "hero", "folder": false, "partType": 0,
           "layerIndex": 0, "visible": true, "locked": false, "priority": 1, "objectId": 1, "x": )" +
               std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "scalingX": 100, "scalingY": 100})";
    };
    std::string heroes;
    for (int i = 0; i < setup.heroes; ++i) heroes += (i ? "," : "") + hero(5 + i, 80 + 20 * i, 100);
    std::string scene30 = scene(30, 0, 0, 0);
    if (setup.wideScene30) {
        // Both replacements rely on the exact text that scene() writes, and 20 and 23 are the
        // lengths of the texts replaced. If the wording there changes, find() returns npos and
        // replace() throws std::out_of_range.
        scene30.replace(scene30.find(R"("horzScreenCount": 1)"), 20, R"("horzScreenCount": 3)");
        scene30.replace(scene30.find(R"("limitCameraWidth": 320)"), 23, R"("limitCameraWidth": 960)");
    }
    std::string opening = e2etest::projectOpening("Door", WIDTH, HEIGHT);
    const std::string noPortals = R"("transitionPortalList": [])";
    // The portal goes into the empty list that the shared opening already contains. That list has
    // to be there in exactly this spelling, or replace() throws.
    opening.replace(opening.find(noPortals), noPortals.size(), R"("transitionPortalList": [)" + portal + "]");
    // The opening leaves the outermost object open; the last brace below closes it.
    return opening + R"(,
      "objectGroup": ["Players", "Enemies"],
      "imageList": [{"id": 1, "name": "hero", "folder": false, "filename": "img/hero.png"}],
      "animationList": [
        {"id": 10, "name": "hero", "folder": false, "type": 0,
         "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
         "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
           "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "r": 255, "g": 255, "b": 255,
                          "scalingX": 100, "scalingY": 100}],
           "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
             {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 16, "valid": true}]}]}]}]}],
      "objectList": [
        {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true, "appearCondition": 1,
         "animationId": 10, "initialActionId": 1, "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}]}],
      "sceneList": [)" +
           scene(20, 0, 0, 0, setup.scene20Members + R"(, "scenePartList": [)" + heroes + "]") + "," +
           scene30 + "]}";
}

// Common ground of the portal tests: it builds the project from a setup, starts it in scene 20 and
// offers waits that are bounded in frames. The waits return quietly at their limit, so a test has
// to check afterwards what it waited for.
class PortalCarryTest : public e2etest::PlayerFixture {
protected:
    explicit PortalCarryTest(const PortalSetup& setup = {}) : PlayerFixture("Door", portalProject(setup)) {}

    // Finds the heroes on the scene layers by their object id. The list is empty when there is no
    // current scene. The pointers do not own the objects, so fetch them again after a move unless
    // something else holds them.
    static std::vector<zerv::Object*> heroes() {
        std::vector<zerv::Object*> found;
        if (zerv::Scene* scene = GameManager::getInstance()->getCurrentScene()) {
            for (const auto& object : scene->getObjectAll(zerv::SceneLayer::EnumType::Scene))
                if (object->getObjectData() && object->getObjectData()->getId() == 1) found.push_back(object.get());
        }
        return found;
    }
    // Starts the player with a white hero picture and runs it into scene 20.
    void startInScene20(AppDelegate& app) {
        // The project names img/hero.png, so the picture is written before the player is launched.
        std::filesystem::create_directories(dir.path() + "Door/img");
        // A failing ASSERT returns from the function it stands in, so this helper has to return
        // void, and a failure here ends the helper but not the test that called it.
        ASSERT_TRUE(testsupport::writePngFile(dir.path() + "Door/img/hero.png", 16, 16,
                                              std::vector<engine::Color4B>(16 * 16, engine::Color4B::WHITE)));
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
        ASSERT_EQ(currentSceneId(), 20);
    }
    // Runs until the scene is no longer 20. A portal that stays within scene 20 is not noticed
    // here and uses up all the frames.
    static void runUntilMoved(int frames = 10) {
        for (int frame = 0; frame < frames && currentSceneId() == 20; ++frame) runFrames(1);
    }
    static GameScene* gameLayer() { return dynamic_cast<GameScene*>(GameManager::getInstance()->getCurrentLayer()); }
    // 120 frames are two seconds, enough for a push of one second or for the last of three heroes
    // to appear after 42 frames.
    static void runUntilStill(int frames = 120) {
        for (int frame = 0; frame < frames && GameManager::getInstance()->isSceneChanging(); ++frame) runFrames(1);
    }
};

TEST_F(PortalCarryTest, ThePortalCarriesItsPlayersWhoAppearAtTheOtherEndOneAfterAnother) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    startInScene20(app);
    ASSERT_EQ(heroes().size(), 3u);
    // The heroes already stand in end A, so no input is needed to set the portal off.
    runUntilMoved();
    ASSERT_EQ(currentSceneId(), 30);

    // Carried: placed at the other end's centre, hidden until their turn
    // 0.3, 0.5 and 0.7 s after the switch (18, 30 and 42 frames).
    const std::vector<zerv::Object*> carried = heroes();
    ASSERT_EQ(carried.size(), 3u);
    for (const zerv::Object* hero : carried) {
        EXPECT_EQ(hero->getPosition(), engine::Vec2(220.0f, 60.0f));
        EXPECT_TRUE(hero->getIsPortalWarped());
    }
    // The heroes' white 16 x 16 pictures on the black scene.
    const auto whitePixels = [] {
        // The scene is black and the pictures are white, so a threshold of 200 on all three
        // channels counts hero pixels only.
        const std::vector<engine::Color4B> pixels = readWindow(WIDTH, HEIGHT);
        return std::count_if(pixels.begin(), pixels.end(),
                             [](const engine::Color4B& p) { return p.r > 200 && p.g > 200 && p.b > 200; });
    };
    // -1 means not seen yet. A hero who never shows keeps it and fails the comparison with the
    // expected frame.
    std::vector<int> shownAt(3, -1);
    for (int frame = 1; frame <= 60; ++frame) {
        // The frame on which the scene changed counts as frame 1, so nothing is run before the
        // first look.
        if (frame == 1)
            EXPECT_EQ(whitePixels(), 0) << "nobody shows before their turn";
        else
            runFrames(1);
        for (std::size_t i = 0; i < carried.size(); ++i) {
            if (shownAt[i] < 0 && carried[i]->isVisible()) shownAt[i] = frame;
        }
    }
    // The move takes 30/300 s, 6 frames, and each hero waits another 60/300 s, 12 frames: 6 + 12 =
    // 18, then 30, then 42.
    const int expected[] = {18, 30, 42};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(shownAt[i], expected[i], 3) << "hero " << i;
    EXPECT_FALSE(GameManager::getInstance()->isSceneChanging());
    // All three stand on one spot: one picture's worth of white.
    const auto shown = whitePixels();
    // One picture has 16 x 16 = 256 pixels. Three heroes standing apart would give 768.
    EXPECT_GE(shown, 200);
    EXPECT_LE(shown, 300);
}

// Two heroes, locked on each other when they step in.
class PortalLockTest : public PortalCarryTest {
protected:
    // setup() is static because its result is an argument for the base class, which does not exist
    // yet when it is called. The other portal fixtures below do the same.
    PortalLockTest() : PortalCarryTest(setup()) {}
    static PortalSetup setup() {
        PortalSetup two;
        two.heroes = 2;
        return two;
    }
};

TEST_F(PortalLockTest, ObjectsLockedOnEachOtherKeepTheirLocksOnTheNewInstanceIds) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    startInScene20(app);
    std::vector<zerv::Object*> before = heroes();
    ASSERT_EQ(before.size(), 2u);
    // A lock names its target by instance id, and a portal gives the carried object a new one.
    // Each lock therefore has to be moved on to the other hero's new id.
    before[1]->getPlayObjectData()->addLocking(before[0]->getInstanceId());
    before[0]->getPlayObjectData()->addLocking(before[1]->getInstanceId());
    runUntilMoved();
    ASSERT_EQ(currentSceneId(), 30);
    runUntilStill();
    // Fetched again after the move, since the objects and ids of interest are those now in scene
    // 30.
    const std::vector<zerv::Object*> after = heroes();
    ASSERT_EQ(after.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        const zerv::Object& self = *after[i];
        const zerv::Object& other = *after[1 - i];
        EXPECT_TRUE(self.getPlayObjectData()->isLocked(other.getInstanceId())) << i;
        // Catches a translation of ids that points a hero's lock at itself.
        EXPECT_FALSE(self.getPlayObjectData()->isLocked(self.getInstanceId())) << i;
    }
}

// End B on the second layer of scene 30, which has one layer only.
class PortalMissingLayerTest : public PortalCarryTest {
protected:
    PortalMissingLayerTest() : PortalCarryTest(setup()) {}
    static PortalSetup setup() {
        PortalSetup missing;
        // layerIndex counts from 0 while layer ids count from 1, so index 1 is the layer 2 that
        // the log message names.
        missing.endB = R"("sceneId": 30, "layerIndex": 1, "x": 200, "y": 40, "width": 40, "height": 40)";
        missing.heroes = 1;
        return missing;
    }
};

TEST_F(PortalMissingLayerTest, APlayerWhoseDestinationLayerIsMissingIsNotCarriedAndTheLogSaysWhy) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    startInScene20(app);
    ASSERT_EQ(heroes().size(), 1u);
    // Set up before the move, so that the message written during it can be found.
    testsupport::LogCapture log;
    runUntilMoved();
    // The change of scene goes through although its only player cannot be placed.
    ASSERT_EQ(currentSceneId(), 30);
    runUntilStill();
    EXPECT_TRUE(heroes().empty());
    EXPECT_TRUE(log.contains("layer 2 of scene 30, where object 1 was to appear, does not exist")) << log.all();
}

// End B on scene 20's own second layer.
class PortalSameSceneTest : public PortalCarryTest {
protected:
    PortalSameSceneTest() : PortalCarryTest(setup()) {}
    static PortalSetup setup() {
        PortalSetup same;
        same.endB = R"("sceneId": 20, "layerIndex": 1, "x": 200, "y": 40, "width": 40, "height": 40)";
        // Begins with a comma because scene() appends it directly after the first layer. Here the
        // destination layer does exist.
        same.scene20Members = R"(, "layer2": {"name": "back", "tile": {}})";
        same.heroes = 1;
        return same;
    }
};

TEST_F(PortalSameSceneTest, APortalWithinTheSceneKeepsTheObjectOnTheOtherLayerWithANewInstanceId) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    startInScene20(app);
    ASSERT_EQ(heroes().size(), 1u);
    // Holding a reference keeps the hero alive through the move. The pointer comparison below then
    // proves it is the same object and not a new one at a reused address.
    const engine::RefPtr<zerv::Object> hero(heroes()[0]);
    const int instanceBefore = hero->getInstanceId();
    ASSERT_EQ(hero->getLayerId(), 1);
    // The scene id stays 20 in this move, so the layer id is what shows that the portal has
    // worked.
    for (int frame = 0; frame < 10 && hero->getLayerId() == 1; ++frame) runFrames(1);
    runUntilStill();
    EXPECT_EQ(currentSceneId(), 20);
    ASSERT_EQ(heroes().size(), 1u);
    EXPECT_EQ(heroes()[0], hero.get());
    EXPECT_EQ(hero->getLayerId(), 2);
    // The object is kept but its instance id is not, even though it never leaves the scene.
    EXPECT_NE(hero->getInstanceId(), instanceBefore);
    zerv::SceneLayer* back = GameManager::getInstance()->getCurrentScene()->getSceneLayer(2);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(hero->getSceneLayer(), back);
    EXPECT_EQ(hero->getPosition(), engine::Vec2(220.0f, 60.0f));
}

// A push up of a second to a three-screen scene 30 whose end B is centred
// on (720, 60): one hero at (80, 100) of scene 20, by end A's centre
// (100, 100).
class PortalPushTest : public PortalCarryTest {
protected:
    PortalPushTest() : PortalCarryTest(setup()) {}
    static PortalSetup setup() {
        PortalSetup push;
        // The centre is 700 + 20 = 720 and 40 + 20 = 60. That lies on the third screen, from x 640
        // to 960, which is why scene 30 has to be made wide.
        push.endB = R"("sceneId": 30, "layerIndex": 0, "x": 700, "y": 40, "width": 40, "height": 40)";
        push.heroes = 1;
        push.moveKind = 7;
        push.moveDuration300 = 300;
        push.wideScene30 = true;
        return push;
    }
};

TEST_F(PortalPushTest, TheCopyGlidesToWhereTheCarriedHeroShowsAndTheViewShowsEndBWhereEndAWas) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    startInScene20(app);
    ASSERT_EQ(heroes().size(), 1u);
    // Scene 20 is one screen: its view is the window.
    const engine::Node* player = heroes()[0]->getPlayer();
    // Taken before the move, while the hero is still shown in scene 20. It is the reference point
    // for the checks on the copy.
    const engine::Vec2 oldScreen = player->getParent()->convertToWorldSpace(player->getPosition());
    runUntilMoved();
    ASSERT_EQ(currentSceneId(), 30);

    // The view puts end B's centre where end A's was: 20 px right of the
    // hero's old place, so the camera centre sits at 720 + (160 - 100).
    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    ASSERT_NE(scene->getCamera(), nullptr);
    // A camera centre of 780 stays inside the limit, which allows 160 to 960 - 160 = 800, so the
    // view is not pushed back.
    EXPECT_NEAR(scene->getCamera()->getCameraCenterPos().x, 780.0f, 0.5f);

    GameScene* game = gameLayer();
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->getMoveObjectList().size(), 1u);
    // A reference into the game layer's list, which is empty again after the push. Use it only
    // while the push is running.
    const GameScene::SlideLinkData& slide = *game->getMoveObjectList()[0];
    const engine::Vec2 glide = slide.getMoveVector();
    // The glide is (20, 40), about 44.7 long, so over 60 frames it covers about 0.75 pixels in
    // each. One such step is the tolerance for the position checks.
    const float perFrame = glide.length() / 60.0f + 0.01f;
    // The copy starts where the hero showed (one frame of the glide done)
    // and glides to where the carried hero shows in the new view: 20 right
    // (end B's centre where end A's was) and 40 up (at 60 instead of 100).
    EXPECT_LE(slide.getNode()->getPosition().distance(oldScreen), perFrame);
    EXPECT_NEAR(glide.x, 20.0f, 0.01f);
    // Positive because world space has y pointing up, while scene positions count y downwards:
    // from 100 to 60 is 40 up.
    EXPECT_NEAR(glide.y, 40.0f, 0.01f);
    // Half-way through the push, half-way there.
    runFrames(29);
    EXPECT_LE(slide.getNode()->getPosition().distance(oldScreen + glide * 0.5f), perFrame);

    // The copies leave with the push; the hero stays at end B. (With no
    // target of its own the camera then goes back to the scene's origin.)
    runUntilStill();
    runFrames(2);
    EXPECT_TRUE(game->getMoveObjectList().empty());
    ASSERT_EQ(heroes().size(), 1u);
    EXPECT_TRUE(heroes()[0]->isVisible());
    // The hero itself stands at the centre of end B; only the copy did the gliding.
    EXPECT_EQ(heroes()[0]->getPosition(), engine::Vec2(720.0f, 60.0f));
}

}  // namespace
