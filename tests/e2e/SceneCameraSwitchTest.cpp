/*
 * Starts the whole player on a small generated project and drives it frame by frame to check two
 * things in one running scene. First a project switch is set through the play data and the view
 * has to move from the left screen to the right one. Then a body is dropped into the physics
 * world, and turning the scene's gravity has to change the direction in which it moves. Effects
 * are read after more frames have run, so setting, running and checking must stay in that order.
 */
#include <gtest/gtest.h>

#include <string>

#include "PlayerFixture.h"
#include "app/AppDelegate.h"
#include "app/GameManager.h"
#include "data/PlayData.h"
#include "data/PlaySwitchData.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "scene/Camera.h"
#include "scene/Scene.h"
#include "scene/SceneGravity.h"

namespace {

constexpr int SWITCH_SECOND_CAMERA = 50;

// The start screen leads at once to scene 20: three screens wide
// (960 x 180) falling at strength 10, with camera part 1 over the left
// screen (always on) and camera part 2 over the right one, switched by
// project switch 50.
std::string projectJson() {
    const std::string camera = R"({"id": %ID%, "name": "cam%ID%", "folder": false, "partType": 2,
        "layerIndex": 0, "visible": true, "locked": false, "priority": 1, "othersType": 0,
        "camera": {"x": %X%, "y": 0, "width": 320, "height": 180, "followTargetType": 3,
                   "switchObjectId": %SWITCH_OBJECT%, "switchId": 50}})";
    const auto part = [&](const std::string& id, const std::string& x, const std::string& switchObject) {
        std::string out = camera;
        for (const auto& [key, value] : {std::pair<std::string, std::string>{"%ID%", id},
                                         {"%X%", x},
                                         {"%SWITCH_OBJECT%", switchObject}}) {
            // The search starts again from the front after each replacement because a key may
            // occur more than once: %ID% stands in both the id and the name. It ends only because
            // no value contains its own key.
            for (size_t at = out.find(key); at != std::string::npos; at = out.find(key))
                out.replace(at, key.size(), value);
        }
        return out;
    };
    return e2etest::projectOpening("Cameras", 320, 180) + R"(,
      "switchList": [{"id": 50, "name": "Second", "folder": false, "initialValue": false, "toBeSaved": true,
                      "memo": ""}],
      "sceneList": [
        {"id": 20, "name": "Field", "folder": false, "horzScreenCount": 3, "vertScreenCount": 1,
         "gravityAccel": 10, "gravityDirection": 180,
         "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 960, "limitCameraHeight": 180,
         "layer1": {"name": "front", "tile": {}},
         "scenePartList": [)" +
           part("1", "0", "-1") + "," + part("2", "640", "0") + R"(]}]})";
}

class SceneCameraSwitchTest : public e2etest::PlayerFixture {
protected:
    SceneCameraSwitchTest() : PlayerFixture("Cameras", projectJson()) {}
};

TEST_F(SceneCameraSwitchTest, AProjectSwitchMovesTheViewToItsCameraPartAndGravityTurnsThePhysicsWorld) {
    AppDelegate app({"zerv-player", "-projectFile", project});
    app.initGLContextAttrs();
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // The wait gives up after 200 frames without failing; the check of the scene id below turns a
    // timeout into a failure.
    for (int frame = 0; frame < 200 && currentSceneId() != 20; ++frame) runFrames(1);
    zerv::Scene* scene = GameManager::getInstance()->getCurrentScene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(currentSceneId(), 20);
    zerv::Camera* camera = scene->getCamera();
    ASSERT_NE(camera->getCamera(), nullptr);
    ASSERT_NE(scene->getCurrentCameraObject(), nullptr);
    EXPECT_EQ(scene->getCurrentCameraObject()->getId(), 1);
    EXPECT_EQ(camera->getCamera()->getPosition(), engine::Vec2::ZERO) << "the left screen";

    GameManager::getInstance()->getPlayData()->getCommonSwitchData(SWITCH_SECOND_CAMERA)->setValue(true);
    runFrames(2);
    EXPECT_EQ(scene->getCurrentCameraObject()->getId(), 2);
    EXPECT_EQ(camera->getCamera()->getPosition(), engine::Vec2(640.0f, 0.0f)) << "the right screen";

    // A body in the physics world falls down, then sideways once the
    // scene's gravity turns right.
    engine::PhysicsWorld* world = GameManager::getInstance()->getPhysicsWorld();
    ASSERT_NE(world, nullptr);
    // Direction 180 is down and the engine's y axis points up, hence the negative y.
    EXPECT_EQ(world->getGravity(), engine::Vec2(0.0f, -480.0f));
    engine::RefPtr<engine::PhysicsBody> body = engine::PhysicsBody::createBox(engine::Size(16.0f, 16.0f));
    body->setGroup(1);
    engine::RefPtr<engine::Node> node = engine::Node::create();
    node->setPosition(100.0f, 100.0f);
    node->setPhysicsBody(body.get());
    scene->getSceneLayer(1)->addChild(node.get());
    runFrames(10);
    EXPECT_NEAR(body->getPosition().x, 100.0f, 1e-3);
    EXPECT_LT(body->getPosition().y, 100.0f);

    scene->getGravity()->set(100.0f, 90.0f, 0, true, true);
    // Here 100 gives the same magnitude, 480, that the scene data's gravityAccel of 10 gave, so
    // the two numbers are not on one scale. Direction 90 is right, so all of it lies in x.
    EXPECT_EQ(world->getGravity(), engine::Vec2(480.0f, 0.0f));
    // The ten frames of falling left a downward speed. Without this reset the body would keep
    // sinking and the check that y stays put would fail.
    body->setVelocity(engine::Vec2::ZERO);
    const engine::Vec2 before = body->getPosition();
    runFrames(10);
    EXPECT_GT(body->getPosition().x, before.x + 1.0f);
    EXPECT_NEAR(body->getPosition().y, before.y, 1e-3);
    node->removeFromParentAndCleanup(true);
}

}  // namespace
