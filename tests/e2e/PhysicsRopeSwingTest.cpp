/*
 * Builds a one-scene project as JSON text, plays it twice through the real player, and checks
 * where two physics disks end up. The fixture's base writes that text to disk before the test body
 * runs; the body adds the wall image, then calls play(), which starts the player, waits for the
 * scene and samples both disks at two moments. The first run is checked against loose physical
 * bounds, the second against the first run's positions. The JSON measures y downward from the top,
 * while the sampled positions measure it upward from the bottom.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "engine/core/Director.h"
#include "engine/physics/PhysicsBody.h"
#include "scene/PhysicsBase.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PngFile.h"

namespace {

// Repeated as plain literals in projectJson(): the screen and tile sizes there must change
// together with these.
constexpr int SCREEN_HEIGHT = 180;
constexpr int TILE = 32;
constexpr int WALL_ROW = 4;  // scene y 128 to 160
// The rope names this disk by the literal connectId2 of 2, so a new id here has to be written
// there too.
constexpr int BALL = 2;      // the disk on the rope's end
constexpr int PUCK = 3;      // the disk the explosion pushes

// The type number and key must agree, as in 0 with "disk" or 3 with "rope". The members follow a
// comma and are closed by "}}", so they must be non-empty, with no comma at either end.
std::string physicsPart(int id, int type, const std::string& key, const std::string& members) {
    return R"({"id": )" + std::to_string(id) + R"(, "name": "p", "folder": false, "partType": 1, "visible": true,
        "locked": false, "layerIndex": 0, "priority": 0, "type": )" +
           std::to_string(type) + R"(, ")" + key + R"(": {"coloring": true, "a": 255, "r": 220, "g": 30,
        "b": 30, "imageId": -1, "placementType": 0, "placementX": 0, "placementY": 0, "scaling": 1,
        "invisible": false, "nonCollisionGroup": [], )" +
           members + "}}";
}

// The start screen leads at once to scene 20, one screen falling at
// strength 10 with a row of full-wall tiles at row 4. A rope of 2 m hangs
// from a fixed point at scene (160, 20), sideways through two points, with
// a disk on its end; an explosion at (20, 118) pushes a disk lying on the
// wall at (60, 118) to the right once.
std::string projectJson() {
    // Joins flow screen 1 to screen 2, whose sceneMenuId is 20. Its condition lists are empty, so
    // no input is needed to leave the start screen.
    const std::string link = R"({"id": 7, "screenIdPair": [1, 2], "priority": 0,
        "preMoveEffect": 0, "preMoveDuration300": 0, "preMoveBgmChangeType": 0, "preMoveBgmFadeout": false,
        "preMoveBgmId": -1, "preMoveBgmLoop": false, "preMoveBgmChangeTiming": 0, "preMovePlaySe": false,
        "preMoveSeId": -1, "postMoveEffect": 0, "postMoveDuration300": 0, "postMoveBgmChangeType": 0,
        "postMoveBgmChangeTiming": 0, "postMoveBgmFadeout": false, "postMoveBgmId": -1, "postMoveBgmLoop": false,
        "postMovePlaySe": false, "postMoveSeId": -1, "postMoveChangeSwitchVariable": false,
        "postMoveSwitchVariableAssignList": [], "postMoveExecuteObjectAction": false,
        "postMoveObjectActionList": [], "startPointGroup": 0, "inputConditionList": [],
        "switchVariableChanged": false, "switchVariableConditionList": [], "memo": "",
        "changeConditionType": 0, "noInput": false, "useInput": false, "sceneTerminated": false,
        "timeElapsed": false, "timeElapsed300": 0})";
    std::string tiles;
    // Ten tiles of 32 cover the 320 wide screen. Keys are "column,row", giving "0,4" to "9,4", and
    // the separator is left out before the first.
    for (int column = 0; column < 10; ++column) {
        tiles += (column ? ", " : "") + std::string(R"(")") + std::to_string(column) + "," +
                 std::to_string(WALL_ROW) + R"(": {"tilesetId": 5, "x": 0, "y": 0})";
    }
    // The position is the disk's centre: with a height of 20, the puck at y 118 reaches down to
    // 128, exactly the top of the wall row.
    const auto disk = [](int id, int x, int y) {
        return physicsPart(id, 0, "disk",
                           R"("x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) +
                               R"(, "width": 20, "height": 20, "rotation": 0, "density": 1, "mass": 1,
                               "friction": 0.8, "repulsion": 0.1)");
    };
    // The rope's points at 190 and 220 split the stretch from the anchor at 160 to the ball at 250
    // into three equal parts of 30. The blast is written out in full because its object has none
    // of the colour and placement members physicsPart() adds.
    const std::string parts =
        disk(BALL, 250, 20) + "," + disk(PUCK, 60, 118) + "," +
        physicsPart(5, 3, "rope", R"("length": 2, "width": 4, "pointList": [[190, 20], [220, 20]],
            "connectId1": 0, "connectSubId1": -1, "connectX1": 160, "connectY1": 20, "connectId2": 2,
            "connectSubId2": -1, "connectX2": 0, "connectY2": 0)") +
        "," +
        R"({"id": 6, "name": "blast", "folder": false, "partType": 1, "visible": true, "locked": false,
            "layerIndex": 0, "priority": 0, "type": 6, "explosion": {"rotateAccordingToConnectedObject": false,
            "limitDirectionRange": true, "enableBySwitch": false, "strength": 150, "direction": 90,
            "rangeType": 1, "fanAngle": 0, "bandWidth": 0, "connectId": 0, "connectSubId": -1, "connectX": 20,
            "connectY": 118, "useVerificationKey": false, "duration300": 0, "effectiveDistance": 200,
            "effectiveInfinite": false, "switchId": 0, "switchObjectId": 0, "switchQualifierId": 0,
            "keyId": 0}})";
    // The ids chain together: tiles use tileset 5, which uses image 1, whose file the test must
    // write before playing.
    return R"({
      "screenWidth": 320, "screenHeight": 180, "tileWidth": 32, "tileHeight": 32,
      "screenSettings": 0, "magnifyWindow": false, "windowMagnification": 1, "displayMousePointer": true,
      "gameInformation": {"title": "Rope", "language": ["en_US"], "mainLanguage": "en_US"},
      "soundSetting": {"bgmVolume": 80, "seVolume": 70, "voiceVolume": 60},
      "actionProgramSetting": {}, "objectActionProgramSettings": {},
      "imageList": [{"id": 1, "name": "wall", "folder": false, "filename": "img/wall.png"}],
      "tilesetList": [{"id": 5, "name": "walls", "folder": false, "tilesetType": 3, "imageId": 1,
                       "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [15]}],
      "transitionFlow": {"flowScreenList": [
          {"id": 1, "scene": true, "sceneMenuId": -1}, {"id": 2, "scene": true, "sceneMenuId": 20}],
        "flowLinkList": [)" +
           link + R"(]},
      "transitionPortalList": [], "playerCharacter": [[], [], [], []],
      "sceneList": [
        {"id": 20, "name": "Swing", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "gravityAccel": 10, "gravityDirection": 180,
         "layer1": {"name": "front", "tile": {)" +
           tiles + R"(}}, "scenePartList": [)" + parts + R"(]}]})";
}

struct Snapshot {
    engine::Vec2 ball, puck;
};

class PhysicsRopeSwingTest : public e2etest::PlayerFixture {
protected:
    PhysicsRopeSwingTest() : PlayerFixture("Rope", projectJson()) {}

    // Needs a running scene. The parts carry layerIndex 0 in the project, yet are looked up
    // through getSceneLayer(1). play() takes nullptr to mean that the disk was not built.
    static zerv::PhysicsBase* part(int id) {
        zerv::SceneLayer* layer = GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
        return layer ? zerv::SceneLayer::getConnectedPhysicsPartsFromList(&layer->getPhysicsObjectList(), id)
                     : nullptr;
    }

    // Plays the project from its start: where the two disks are 20 frames
    // into scene 20, and 600 frames in.
    std::vector<Snapshot> play() {
        std::vector<Snapshot> shots;
        AppDelegate app({"zerv-player", "-projectFile", project});
        app.initGLContextAttrs();
        EXPECT_TRUE(app.applicationDidFinishLaunching());
        // Stops at the first frame that has scene 20 current, so the snapshots count from the
        // scene's start and not the player's. The cap of 200 keeps a failed start from looping
        // forever.
        for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
        EXPECT_EQ(currentSceneId(), 20);
        if (!part(BALL) || !part(PUCK)) {
            // ASSERT macros cannot be used in a function that returns a value. The empty result
            // makes the caller's size check end the test instead.
            ADD_FAILURE() << "the scene's disks were not built";
            return shots;
        }
        // The counts add up: 20 frames, then 580 more to reach 600, or ten seconds at 60 frames a
        // second.
        for (int count : {20, 580}) {
            runFrames(count);
            shots.push_back({part(BALL)->getPosition(), part(PUCK)->getPosition()});
        }
        EXPECT_LT(part(BALL)->getPhysicsBody()->getVelocity().length(), 2.0f) << "the ball has settled";
        // Drops the game manager and director so that the next play() starts afresh; the disks
        // must not be read after this.
        GameManager::purge();
        engine::Director::purge();
        return shots;
    }
};

TEST_F(PhysicsRopeSwingTest, ARopeSwingsAndSettlesAndAnExplosionPushesADiskTheSameWayEveryRun) {
    // "Rope" has to match the folder given to the fixture's constructor, since the image is found
    // beside that project's data folder.
    std::filesystem::create_directories(dir.path() + "Rope/img");
    const std::vector<engine::Color4B> grey(TILE * TILE, engine::Color4B(90, 90, 90, 255));
    ASSERT_TRUE(testsupport::writePngFile(dir.path() + "Rope/img/wall.png", TILE, TILE, grey));

    const std::vector<Snapshot> first = play();
    ASSERT_EQ(first.size(), 2u);
    // Scene (160, 20) is engine (160, 160); the ball starts at (250, 160).
    const engine::Vec2 anchor(160.0f, static_cast<float>(SCREEN_HEIGHT - 20));
    EXPECT_LT(first[0].ball.y, anchor.y - 5.0f) << "it swings down";
    EXPECT_LT(first[0].ball.x, 250.0f) << "toward below the anchor";
    EXPECT_NEAR(first[1].ball.x, anchor.x, 4.0f) << "it settles under the anchor";
    // With the anchor at y 160, the bounds below put the settled ball between y 24 and y 100.
    const float hang = anchor.y - first[1].ball.y;
    EXPECT_GT(hang, 60.0f);
    EXPECT_LT(hang, 96.0f + 40.0f) << "held by the rope";
    // The puck starts at x 60, so it must have moved more than 2 within the first 20 frames.
    EXPECT_GT(first[0].puck.x, 62.0f) << "the explosion pushes the puck right";

    const std::vector<Snapshot> second = play();
    ASSERT_EQ(second.size(), 2u);
    // No tolerance is given here, unlike the checks above: both runs step by the same fixed
    // interval and are expected to give equal positions.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(second[i].ball, first[i].ball) << "shot " << i;
        EXPECT_EQ(second[i].puck, first[i].puck) << "shot " << i;
    }
}

}  // namespace
