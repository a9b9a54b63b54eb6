// A small game whose hero stands on two tiles of a gimmick tileset: the
// left one rings a sound, turns a switch on and disappears when the hero
// steps on it; the right one gives the hero's wall move speed as long as
// it stands there.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "collision/Tile.h"
#include "collision/TileMap.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "presentation/AudioManager.h"
#include "scene/SceneLayer.h"
#include "support/PngFile.h"

namespace {

// The ids here repeat those written as literals in the project text below, and SPEED repeats its
// "moveSpeedChange"; change both places together.
constexpr int HERO = 11;
constexpr int TOUCHED = 101;  // common switch
constexpr int DING = 1;     // sound effect
constexpr float SPEED = 250;
// The hero's cells: row 5 (scene y 160 to 192), columns 2 and 3.
constexpr int ROW = 5;
// A tile is 32 pixels wide, so column 2 covers x 64 to 96 and column 3 covers x 96 to 128.
constexpr int BELL = 2;
constexpr int FAST = 3;

// The hero's wall area reaches 16 pixels each way from (96, 144), so it spans x 80 to 112 and y
// 128 to 160. Its lower edge rests on the top of row 5, and its width lies half on the bell and
// half on the fast tile, which is why both react without the hero moving. A change to the position
// or the area breaks this contact.
std::string projectJson() {
    // The first tile of the tileset. Its single assignment turns switch 101 on, and this tile is
    // the one that disappears once it has fired.
    const std::string bell = R"({"conditionType": 2, "playerMoveType": 1, "gimmickObjectGroupBit": 1,
        "playSe": true, "playSeId": 1, "switchVariableAssign": true,
        "switchVariableAssignList": [{"swtch": true, "switchObjectId": 0, "switchId": 101, "switchValue": 0}],
        "changeTileType": 0, "a": 255, "r": 255, "g": 255, "b": 255})";
    // The second tile of the tileset. It stays in place, so it can keep giving its speed while the
    // hero stands on it.
    const std::string fast = R"({"conditionType": 0, "objectGroupBit": 1, "playerMoveType": 0,
        "moveSpeedChanged": true, "moveSpeedChange": 250, "changeTileType": 1, "a": 255, "r": 255, "g": 255,
        "b": 255})";
    return e2etest::projectOpening("Gimmicks", 320, 240, 1) + R"(,
      "imageList": [{"id": 1, "name": "tiles", "folder": false, "filename": "img/tiles.png"}],
      "seList": [{"id": 1, "name": "Ding", "folder": false, "filename": "audio/ding.wav", "volume": 100}],
      "switchList": [{"id": 101, "name": "Touched", "folder": false, "initialValue": false, "toBeSaved": true,
                      "memo": ""}],
      "tilesetList": [{"id": 1, "name": "gimmicks", "folder": false, "tilesetType": 1, "imageId": 1,
                       "horzTileCount": 4, "vertTileCount": 1, "wallSetting": [15, 15, 15, 15],
                       "tileData": {"0": )" +
           bell + R"(, "1": )" + fast + R"(}}],
      "animationList": [{"id": 11, "name": "hero", "folder": false, "type": 0,
         "resourceInfoList": [{"id": 1, "image": true, "imageId": 1, "hdivCount": 1, "vdivCount": 1}],
         "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
           "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
           "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
             {"frame": 0, "x": -16, "y": -16, "width": 32, "height": 32, "valid": true}]}]}]}]}],
      "objectList": [{"id": 11, "name": "Hero", "folder": false, "group": 0, "appearCondition": 1,
         "animationId": 11, "initialActionId": 1, "collideWithTileGroupBit": 1,
         "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1}],
         "disappearSettingFlag": false, "disappearSetting": {"otherObjectDecrementHp": false, "decrement": 0,
           "targetObjectType": 0, "targetObjectGroup": 0, "targetObjectId": -1, "damageRange": 0,
           "cameraRangeAdjust": 0}}],
      "sceneList": [{"id": 1, "name": "Stage", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layerMoveSpeed": [100], "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 320,
         "limitCameraHeight": 240, "bgColorR": 0, "bgColorG": 0, "bgColorB": 0, "setBgImageFlag": false,
         "layer1": {"name": "front", "tile": {"2,5": {"tilesetId": 1, "x": 0, "y": 0},
                                             "3,5": {"tilesetId": 1, "x": 1, "y": 0}}},
         "scenePartList": [{"id": 1, "name": "hero", "folder": false, "partType": 0, "layerIndex": 0,
           "visible": true, "locked": false, "priority": 1, "objectId": 11, "x": 96, "y": 144,
           "scalingX": 100, "scalingY": 100}]}]
    })";
}

class TileGimmickGameTest : public e2etest::PlayerFixture {
protected:
    TileGimmickGameTest() : PlayerFixture("gimmicks", projectJson()) {}

    // Puts the picture and the sound into the project folder before the launch, because the
    // project refers to them by relative paths. The folder name must match the one given to the
    // fixture's constructor. The caller owns the player and has to keep it alive for the rest of
    // the test.
    void start(AppDelegate& app) {
        const std::string folder = dir.path() + "gimmicks/";
        std::filesystem::create_directories(folder + "img");
        // 128 by 32 pixels make the four tiles in one row that the tileset declares. A plain grey
        // is enough, as the test does not look at pixels.
        ASSERT_TRUE(testsupport::writePngFile(
            folder + "img/tiles.png", 128, 32,
            std::vector<engine::Color4B>(128 * 32, engine::Color4B(90, 90, 90, 255))));
        std::filesystem::create_directories(folder + "audio");
        // std::filesystem::copy_file throws if the source is missing or the target already exists,
        // so this counts on a fresh project folder.
        std::filesystem::copy_file(std::string(ZERV_SOURCE_DIR) + "/tests/fixtures/audio/loop.wav",
                                   folder + "audio/ding.wav");
        app.initGLContextAttrs();
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        // Stops as soon as the stage is current, so that few frames pass before the test takes its
        // pointers. After 200 frames without it the assertion below fails.
        for (int frame = 0; frame < 200 && currentSceneId() != 1; ++frame) runFrames(1);
        ASSERT_EQ(currentSceneId(), 1);
    }
    static zerv::SceneLayer* stage() {
        return GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
    }
    // Gives null when the layer is missing or has no tile map, which the test turns into a plain
    // failure instead of a crash. The pointer is borrowed: the layer keeps the ownership.
    static zerv::TileMap* tileMap() {
        zerv::SceneLayer* layer = stage();
        return layer && !layer->getTileMapList().empty() ? layer->getTileMapList().front().get() : nullptr;
    }
    // Finds the hero by the id of its object data, 11, and not by the id of its placement in the
    // scene, which is 1. Objects without data are passed over, and null means the hero is not
    // there. stage() must not be null here.
    static zerv::Object* hero() {
        for (const auto& object : stage()->getObjectList()) {
            if (object->getObjectData() && static_cast<int>(object->getObjectData()->getId()) == HERO)
                return object.get();
        }
        return nullptr;
    }
    static bool touched() {
        return GameManager::getInstance()->getPlayData()->getCommonSwitchData(TOUCHED)->getValue();
    }
    static bool rang() {
        // Kept in a local so that begin() and end() below belong to the same vector.
        const std::vector<int> played = AudioManager::getInstance()->getSeIdList();
        return std::find(played.begin(), played.end(), DING) != played.end();
    }
};

TEST_F(TileGimmickGameTest, TheHeroRingsTheBellTileAwayAndRunsOnTheFastTile) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    ASSERT_NO_FATAL_FAILURE(start(app));
    // The map and the hero are looked up once and the pointers are used to the end of the test,
    // which holds as long as the scene does not change.
    zerv::TileMap* map = tileMap();
    ASSERT_TRUE(map);
    zerv::Object* standing = hero();
    ASSERT_TRUE(standing);

    // Until the hero's first wall pass nothing has happened; the first
    // frame on the tiles fires the bell.
    for (int frame = 0; frame < 5 && map->getTile(BELL, ROW); ++frame) runFrames(1);
    // Both tile lookups must agree that the cell is empty. If the bell had not fired within five
    // frames, the loop above would have ended and this check would fail.
    EXPECT_EQ(map->getTile(BELL, ROW), nullptr);
    EXPECT_EQ(map->getTile2(BELL, ROW), nullptr);
    EXPECT_TRUE(touched());
    EXPECT_TRUE(rang());
    // The neighbouring tile must survive the removal of the bell. This is an ASSERT because the
    // speed checks below mean nothing without it.
    ASSERT_NE(map->getTile(FAST, ROW), nullptr);

    // Standing on the fast tile, every frame.
    for (int frame = 0; frame < 10; ++frame) {
        runFrames(1);
        // Checked after each frame, so a speed that was set once and then dropped would be caught.
        // An exact comparison works because 250 has an exact float value.
        ASSERT_EQ(standing->getObjectMovement()->getWallMoveSpeed()->getValue(), SPEED) << "frame " << frame;
    }
    // The hero has not moved from where it was placed, so it was touching the fast tile through
    // all ten frames.
    EXPECT_EQ(standing->getPosition(), engine::Vec2(96, 144));
    // Ten frames later the bell is still gone, so its disappearance was not a passing state.
    EXPECT_EQ(map->getTile(BELL, ROW), nullptr);
}

}  // namespace
