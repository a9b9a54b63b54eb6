/*
 * Plays a small project in the real player and judges it by the colours of the pixels in the
 * window. The project is built as JSON text and handed to the fixture, and the test writes its two
 * pictures before the player starts. From then on it runs some frames, reads the window and lets
 * find reduce the pixels to row runs and column limits. The frame counts build on each other, so
 * changing one moves every later reading of the bolts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "object/ConnectObject.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "support/PngFile.h"

namespace {

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 180;
// The two colours lie 210 apart in red and 190 in green, far beyond the tolerance of near, so a
// bolt cannot be taken for the blade.
const engine::Color4B BOLT_RED{230, 20, 20, 255};
const engine::Color4B BLADE_GREEN{20, 210, 20, 255};

// The start screen leads at once to scene 20. A shooter fires a spread of
// three red bolts to the right as its action starts; each bolt flies 4 px a
// frame and changes into nothing after half a second. A hero carries a
// green blade 12 px ahead of its centre.
std::string projectJson() {
    // Gives one picture an endlessly looping motion of a single frame, so the colour on screen
    // does not change with time. The motion has id 1, which the actions name as animMotionId.
    const auto animation = [](int id, int imageId) {
        return R"({"id": )" + std::to_string(id) + R"(, "name": "a", "folder": false, "type": 0,
         "resourceInfoList": [{"id": 1, "image": true, "imageId": )" + std::to_string(imageId) + R"(}],
         "motionList": [{"id": 1, "name": "m", "infiniteLoop": true, "directionList": [
           {"id": 1, "name": "d", "resourceInfoId": 1,
            "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "r": 255, "g": 255, "b": 255,
                           "scalingX": 100, "scalingY": 100}],
            "timelineInfoList": []}]}]})";
    };
    // The parts find each other by id: the shooter's command names bullet setting 1, which fires
    // object 2, the bolt, drawn with animation 10 and so image 1. The hero's connection names
    // object 4, the blade, with animation 11 and image 2. A changed id must be changed at both
    // ends.
    return e2etest::projectOpening("Volley", SCREEN_WIDTH, SCREEN_HEIGHT) + R"(,
      "imageList": [{"id": 1, "name": "bolt", "folder": false, "filename": "img/bolt.png"},
                    {"id": 2, "name": "blade", "folder": false, "filename": "img/blade.png"}],
      "animationList": [)" + animation(10, 1) + ", " + animation(11, 2) + R"(],
      "objectList": [
        {"id": 1, "name": "Shooter", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
         "actionList": [{"id": 1, "name": "Fire", "objCommandList": [
           {"id": 1, "commandType": 9, "bulletFire": {"bulletId": 1, "connectId": -1}}]}],
         "fireBulletSettingList": [
           {"id": 1, "name": "spread", "bulletObjectId": 2, "fireBulletCount": 3, "bulletInterval300": 0,
            "dispBulletUnlimited": true, "initialBulletLocus": 3, "nextBulletLocus": 0,
            "oneDirectionAngle": 90, "oneDirectionSpreadRange": 40, "oneDirectionSpreadType": 0}]},
        {"id": 2, "name": "Bolt", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
         "animationId": 10, "horizontalMove": 4, "verticalMove": 4,
         "actionList": [{"id": 1, "name": "Fly", "animMotionId": 1, "moveSpeed": 100, "upDownMoveSpeed": 100},
                        {"id": 2, "name": "Gone", "animMotionId": 1, "objCommandList": [
                          {"id": 1, "commandType": 3, "objectChange": {"objectId": -1, "probability": 100}}]}],
         "actionLinkList": [{"id": 1, "actionIdPair": [1, 2], "priority": 1, "changeConditionType": 0,
           "linkConditionList": [{"id": 1, "type": 16, "condAnd": false, "waitTime": {"time": 0.5}}]}]},
        {"id": 3, "name": "Hero", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
         "connectSettingFlag": true,
         "connectSettingList": [{"id": 1, "name": "blade", "objectId": 4, "objectSwitch": true,
           "objectSwitchId": -1, "systemSwitchId": -1, "positionType": 0, "adjustX": 12, "adjustY": 0}],
         "actionList": [{"id": 1, "name": "Stand"}]},
        {"id": 4, "name": "Blade", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
         "animationId": 11, "actionList": [{"id": 1, "name": "Hold", "animMotionId": 1}]}],
      "sceneList": [
        {"id": 20, "name": "Range", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
         "layer1": {"name": "front", "tile": {}},
         "scenePartList": [
           {"id": 5, "name": "shooter", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
            "locked": false, "priority": 1, "objectId": 1, "x": 40, "y": 60, "scalingX": 100, "scalingY": 100},
           {"id": 6, "name": "hero", "folder": false, "partType": 0, "layerIndex": 0, "visible": true,
            "locked": false, "priority": 1, "objectId": 3, "x": 200, "y": 140, "scalingX": 100,
            "scalingY": 100}]}]})";
}

// Each channel may differ by up to 29, so a red of 230 matches 201 to 255. Alpha is not compared.
bool near(const engine::Color4B& a, const engine::Color4B& b) {
    return std::abs(a.r - b.r) < 30 && std::abs(a.g - b.g) < 30 && std::abs(a.b - b.b) < 30;
}

class BulletPixelTest : public e2etest::PlayerFixture {
protected:
    BulletPixelTest() : PlayerFixture("Volley", projectJson()) {}

    void writePictures() {
        // The folder must exist before the files are written, and its path has to match the
        // "img/..." names in the project's image list.
        std::filesystem::create_directories(dir.path() + "Volley/img");
        ASSERT_TRUE(testsupport::writePngFile(dir.path() + "Volley/img/bolt.png", 4, 4,
                                              std::vector<engine::Color4B>(16, BOLT_RED)));
        ASSERT_TRUE(testsupport::writePngFile(dir.path() + "Volley/img/blade.png", 4, 4,
                                              std::vector<engine::Color4B>(16, BLADE_GREEN)));
    }

    // The window rows (from the bottom) that show the colour, grouped into
    // runs of neighbouring rows, and the columns where it shows.
    static void find(const std::vector<engine::Color4B>& window, const engine::Color4B& colour, int* runs,
                     int* left, int* right) {
        *runs = 0;
        *left = SCREEN_WIDTH;
        *right = -1;
        // Tells whether the row below matched. With no match at all, runs stays 0, left stays 320
        // and right stays -1.
        bool previous = false;
        for (int y = 0; y < SCREEN_HEIGHT; ++y) {
            bool row = false;
            for (int x = 0; x < SCREEN_WIDTH; ++x) {
                if (!near(window[static_cast<size_t>(y) * SCREEN_WIDTH + x], colour)) continue;
                row = true;
                *left = std::min(*left, x);
                *right = std::max(*right, x);
            }
            // Counts a run at its first row only: matches in rows 80 to 83 and 90 to 93 give 2.
            // Things that share a row count as one run, even when far apart in x.
            if (row && !previous) ++*runs;
            previous = row;
        }
    }
};

TEST_F(BulletPixelTest, ASpreadOfBoltsFliesApartAndGoesAndTheBladeTurnsWithTheHero) {
    writePictures();
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Stops as soon as the scene is reached; the limit of 200 frames keeps a failed start from
    // looping forever.
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    ASSERT_EQ(currentSceneId(), 20);

    // A few frames in: three bolts one above the other, right of the
    // shooter, drawn apart.
    runFrames(12);
    int runs = 0, left = 0, right = 0;
    find(readWindow(SCREEN_WIDTH, SCREEN_HEIGHT), BOLT_RED, &runs, &left, &right);
    EXPECT_EQ(runs, 3);
    // The shooter stands at x 40, and 12 frames at 4 px carry a bolt up to 48 px, so 60 leaves
    // room for a slightly later shot.
    EXPECT_GT(left, 60);
    // Later they are further right, and after half a second gone.
    runFrames(10);
    int laterLeft = 0;
    find(readWindow(SCREEN_WIDTH, SCREEN_HEIGHT), BOLT_RED, &runs, &laterLeft, &right);
    EXPECT_EQ(runs, 3);
    // Ten frames are 40 px along the path, but slanted bolts gain less in x, so 20 is asked for.
    EXPECT_GT(laterLeft, left + 20);
    // This makes 42 frames in the scene. Half a second is 30 frames at 60 a second, so the bolts
    // were still there at 22 and must be gone now.
    runFrames(20);
    find(readWindow(SCREEN_WIDTH, SCREEN_HEIGHT), BOLT_RED, &runs, &left, &right);
    EXPECT_EQ(runs, 0) << "the bolts are gone";

    // The blade shows ahead of the hero, and turns with it.
    zerv::SceneLayer* layer = GameManager::getInstance()->getCurrentScene()->getSceneLayer(1);
    zerv::Object* hero = nullptr;
    for (const auto& object : layer->getObjectList()) {
        if (object->getObjectData()->getId() == 3u) hero = object.get();
    }
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->getConnectObjectList().size(), 1u);
    int facingRight = 0, facingLeft = 0;
    hero->setDispDirection(6);
    runFrames(2);
    find(readWindow(SCREEN_WIDTH, SCREEN_HEIGHT), BLADE_GREEN, &runs, &facingRight, &right);
    ASSERT_EQ(runs, 1);
    hero->setDispDirection(4);
    runFrames(2);
    find(readWindow(SCREEN_WIDTH, SCREEN_HEIGHT), BLADE_GREEN, &runs, &facingLeft, &right);
    ASSERT_EQ(runs, 1);
    // Both values are left edges of the same blade, so its width cancels out. With the hero at
    // 200, the blade's centre moves from 212 to 188, which is twice the 12 px offset; an offset
    // that did not turn with the hero would give 0.
    EXPECT_EQ(facingRight - facingLeft, 24);
}

}  // namespace
