#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlayVariableData.h"
#include "data/SceneData.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "input/InputDataRaw.h"
#include "input/InputManager.h"
#include "scene/Camera.h"
#include "scene/Scene.h"

namespace {

constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 180;
constexpr int MOUSE_X_VARIABLE = 22;
constexpr int MOUSE_Y_VARIABLE = 23;

// The start screen leads at once to scene 20: two screens wide (640 x 180),
// layer 1 moving with the camera and layer 2 at half its speed, the camera
// limited to the scene.
std::string projectJson() {
    return e2etest::projectOpening("Pan", 320, 180) + R"(,
      "sceneList": [
        {"id": 20, "name": "Field", "folder": false, "horzScreenCount": 2, "vertScreenCount": 1,
         "layerMoveSpeed": [100, 50],
         "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 640, "limitCameraHeight": 180,
         "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}}}]})";
}

// The player runs in this process on the fixture project.
class CameraFollowTest : public e2etest::PlayerFixture {
protected:
    CameraFollowTest() : PlayerFixture("Pan", projectJson()) {}

    static double commonVariable(int id) {
        return GameManager::getInstance()->getPlayData()->getCommonVariableData(id)->getValue();
    }
};

TEST_F(CameraFollowTest, ATargetPansTheViewFrameByFrameUntilTheLimitStopsIt) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Color4B centre;
    probeWindowPixel(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, &centre);
    runFrames(101);
    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->getSceneData()->getId(), 20);
    zerv::Camera* camera = scene->getCamera();
    engine::Scene* canvas = engine::Director::getInstance()->getRunningScene();
    ASSERT_EQ(camera->getCamera(), engine::Camera::getDefaultCamera(canvas));
    engine::Camera* view = camera->getCamera();
    EXPECT_EQ(view->getPosition(), engine::Vec2::ZERO);  // the left screen

    // A red plate over the right screen: the window shows it only once the
    // view has panned there.
    engine::RefPtr<engine::LayerColor> plate =
        engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), SCREEN_WIDTH, SCREEN_HEIGHT);
    plate->setPosition(static_cast<float>(SCREEN_WIDTH), 0.0f);
    scene->addChild(plate.get());
    runFrames(1);
    EXPECT_EQ(centre.r, 0) << "the left screen shows";

    // A point beyond the right edge, reached over half a second: the view
    // eases out toward it and the limit stops it where the right screen
    // shows.
    camera->setDisplaySize(engine::Size(SCREEN_WIDTH, SCREEN_HEIGHT));
    camera->setMoveDuration(0.5f);
    camera->setTargetPosition(engine::Vec2(600.0f, 90.0f), false, false);
    float last = 0.0f;
    for (int frame = 1; frame <= 40; ++frame) {
        runFrames(1);
        const engine::Vec2 node = camera->getNodePosition();
        const std::string at = "frame " + std::to_string(frame);
        EXPECT_GE(node.x, last) << at;
        EXPECT_LE(node.x, 320.0f) << at;
        EXPECT_EQ(node.y, 0.0f) << at;
        EXPECT_EQ(view->getPositionX(), std::trunc(node.x)) << at;
        // Layer 1 moves with the view; layer 2 lags by half of it.
        EXPECT_EQ(scene->getSceneLayer(1)->getPosition(), engine::Vec2::ZERO) << at;
        EXPECT_NEAR(scene->getSceneLayer(2)->getPositionX(), 0.5f * node.x, 1e-3) << at;
        if (frame == 15) {
            EXPECT_NEAR(node.x, 240.0f, 1.0f) << "a quarter second: three quarters of the way";
        }
        last = node.x;
    }
    EXPECT_EQ(view->getPosition(), engine::Vec2(320.0f, 0.0f));
    EXPECT_EQ(scene->getSceneLayer(2)->getPosition(), engine::Vec2(160.0f, 0.0f));
    EXPECT_EQ(camera->getCameraCenterPos(), engine::Vec2(480.0f, 90.0f));
    EXPECT_EQ(centre.r, 255) << "the right screen shows";

    // The mouse is read in scene coordinates through the moved view.
    InputManager::getInstance()->getInputDataRaw()->registerMouseMove(100, 60);
    runFrames(1);
    EXPECT_EQ(commonVariable(MOUSE_X_VARIABLE), 420.0);
    EXPECT_EQ(commonVariable(MOUSE_Y_VARIABLE), 120.0);
}

}  // namespace
