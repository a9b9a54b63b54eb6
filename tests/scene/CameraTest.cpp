/*
 * Drives the scene camera step by step and compares the view it gives with numbers worked out by
 * hand. The fixture loads a small project, makes an engine scene the running one and sets up a
 * layer; build() then makes a scene from the project and puts its camera on that layer. From there
 * a test names a target, zoom or rotation, steps the camera with frames(), and reads the result
 * from the camera, from the engine camera it has taken over or from the scene layers it has
 * shifted. The scene definition is shared by the builds within one test, so a changed setting
 * lasts until it is set again. The closing test uses another project and checks the movers that
 * carry camera parts along a course.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "SceneTestSupport.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "engine/core/Director.h"
#include "engine/core/Layer.h"
#include "engine/core/Scene.h"
#include "input/InputManager.h"
#include "input/InputSceneAccess.h"
#include "object/ObjectCourseMove.h"
#include "scene/Camera.h"
#include "scene/CameraObject.h"
#include "scene/Scene.h"

namespace {

using zerv::Camera;
using State = zerv::EventTimer::EnumState;
// One step at 60 frames a second, so a move lasting one second needs 60 updates: after frames(30)
// it is halfway, and after frames(70) it is over with some room for rounding.
constexpr float FRAME = 1.0f / 60.0f;

// Screens of 640 x 480. Scene 1 is two screens wide (1280 x 480) with three
// layers moving at 100, 50 and 200 percent of the camera and a camera limit
// over the whole scene. Hero (object 1) has switch 3000; project switch 50.
const char* const kCameraProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 32,
  "switchList": [{"id": 50, "name": "Scroll", "folder": false, "initialValue": false, "toBeSaved": true,
                  "memo": ""}],
  "objectList": [
    {"id": 1, "name": "Hero", "folder": false, "group": 0, "operatable": true,
     "switchList": [{"id": 3000, "name": "Go", "folder": false, "initialValue": false, "toBeSaved": true,
                     "memo": ""}]}],
  "sceneList": [
    {"id": 1, "name": "Wide", "folder": false, "horzScreenCount": 2, "vertScreenCount": 1,
     "initialMenuLayerId": 0, "layerMoveSpeed": [100, 50, 200],
     "limitCameraX": 0, "limitCameraY": 0, "limitCameraWidth": 1280, "limitCameraHeight": 480,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "middle", "tile": {}},
     "layer3": {"name": "back", "tile": {}}}]
})";

// The tolerance takes up the rounding of the scaled float offsets compared here. The last argument
// is printed on failure, to tell which round of a loop went wrong.
void expectNear(const engine::Vec2& actual, const engine::Vec2& expected, int at) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << at;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << at;
}

// An object the camera follows: where it is drawn (scene coordinates) and
// its layer are set by the test.
class TargetObject : public scenetest::FakeObject {
public:
    TargetObject(zerv::data::ObjectData* definition, int instanceId, int layerId)
        : FakeObject(definition, instanceId), layerId(layerId) {}
    // The camera asks for this place again while it updates, so a test moves the target by writing
    // disp and stepping a frame; no object logic has to run.
    engine::Vec2 getDispPosition() const override { return disp; }
    int getLayerId() const override { return layerId; }

    engine::Vec2 disp;
    int layerId;
};

// Scene 1 shown on a layer of a running engine scene, whose default camera
// the scene's camera takes over.
class CameraTest : public scenetest::SceneFixture {
protected:
    // The base fixture comes first because the steps below use its manager. The play data is built
    // from the project, so the project must be loaded before it.
    void SetUp() override {
        SceneFixture::SetUp();
        project = scenetest::makeProject(kCameraProject);
        ASSERT_TRUE(project);
        manager->setProjectData(project);
        manager->setPlayData(zerv::data::PlayData::create(project.get()));
        playData = manager->getPlayData();
        engine::Director* director = engine::Director::getInstance();
        // The window has the project's screen size, so a view's centre and its lower-left corner
        // differ by (320, 240) at scale 1. The expected numbers in the tests rest on that.
        director->setWinSize(engine::Size(640.0f, 480.0f));
        running = engine::Scene::create();
        director->runWithScene(running.get());
        // A step of no length lets the director take up the new scene without any time passing.
        // The check after it matters because the camera adopts the default camera of the running
        // scene.
        director->mainLoop(0.0f);
        ASSERT_EQ(director->getRunningScene(), running.get());
        shown = engine::Layer::create();
    }
    void TearDown() override {
        // Input goes first: a test may have started a scene and so given the input manager access
        // to it, and that link should be gone before the base fixture takes its own state down.
        InputManager::purge();
        SceneFixture::TearDown();
    }

    // The live definition of scene 1, not a copy. Values written here carry over to later build()
    // calls in the same test, so a loop over cases has to set each value that it varies.
    zerv::data::SceneData* wide() const { return sceneData(1); }

    // The scene with its camera on the shown layer.
    Camera* build() {
        // A second call replaces the scene and with it the camera. The camera member is a plain
        // pointer into the scene, so timers or cameras fetched from an earlier build must be
        // fetched again.
        scene = makeScene(1);
        camera = scene->getCamera();
        camera->setLayer(shown.get());
        return camera;
    }

    // Steps the camera alone. Neither the engine loop nor the scene is updated, so a target stays
    // where the test put it between two steps.
    void frames(int count = 1) {
        for (int i = 0; i < count; ++i) camera->update(FRAME);
    }

    // Instances made here share object definition 1 and are told apart by instance id. The default
    // of 7 is the id that the switch and input tests look for.
    engine::RefPtr<TargetObject> hero(const engine::Vec2& disp, int layerId = 1, int instanceId = 7) {
        auto object = engine::makeRef<TargetObject>(project->getObjectData(1), instanceId, layerId);
        object->disp = disp;
        return object;
    }

    // Null until an update has run with a layer set, so read it after frames().
    engine::Camera* engineCamera() const { return camera->getCamera(); }
    // Parallax shows up as the position of the scene layer itself, with zero meaning that the
    // layer is not shifted.
    engine::Vec2 layerOffset(int layerId) const { return scene->getSceneLayer(layerId)->getPosition(); }

    engine::RefPtr<engine::Scene> running;
    engine::RefPtr<engine::Layer> shown;
    engine::RefPtr<zerv::Scene> scene;
    Camera* camera = nullptr;
};

TEST_F(CameraTest, TheFirstUpdateTakesOverTheRunningScenesDefaultCameraAndDrivesTheOthers) {
    build();
    EXPECT_EQ(camera->getMenuCamera()->getCameraFlag(), engine::CameraFlag::USER1);
    EXPECT_EQ(camera->getTopMostCamera()->getCameraFlag(), engine::CameraFlag::USER2);
    EXPECT_EQ(camera->getMoveDuration(), 0.0f);
    // Building the scene and setting the layer adopts nothing yet; that is left to the first
    // update.
    EXPECT_EQ(engineCamera(), nullptr);

    camera->setTargetPosition({900.0f, 240.0f}, true, false);
    camera->getCameraRotationZ()->setValue(30.0f, 0.0f);
    camera->setCommandZoom({1.5f, 1.5f}, 0.0f);
    frames(2);
    engine::Camera* adopted = engine::Camera::getDefaultCamera(running.get());
    ASSERT_EQ(engineCamera(), adopted);
    EXPECT_EQ(adopted->getContentSize(), engine::Size(640.0f, 480.0f));
    // With the anchor in the corner, the engine camera's position is the lower-left corner of the
    // view and not its centre. That is why other tests expect the centre minus half a screen.
    EXPECT_EQ(adopted->getAnchorPoint(), engine::Vec2::ZERO);
    EXPECT_EQ(adopted->getScaleX(), 1.5f);
    EXPECT_EQ(adopted->getRotation3D().z, 30.0f);

    engine::Camera* topMost = camera->getTopMostCamera();
    EXPECT_EQ(topMost->getPosition(), adopted->getPosition());
    EXPECT_EQ(topMost->getScaleY(), 1.5f);
    EXPECT_EQ(topMost->getRotation3D().z, 30.0f);
    // The menu camera keeps its still view.
    EXPECT_EQ(camera->getMenuCamera()->getPosition(), engine::Vec2::ZERO);
    // The menu camera is moved by hand first, so that the reset has something to undo.
    camera->getMenuCamera()->setPosition(5.0f, 5.0f);
    camera->resetMenuCameras();
    EXPECT_EQ(camera->getMenuCamera()->getPosition(), engine::Vec2::ZERO);

    // Without a shown layer the camera stands still.
    camera->setLayer(nullptr);
    camera->setTargetPosition({100.0f, 240.0f}, true, false);
    // Read after the new target is set, so the comparison covers just what the update does.
    const engine::Vec2 before = adopted->getPosition();
    frames();
    EXPECT_EQ(adopted->getPosition(), before);
}

TEST_F(CameraTest, TheViewStaysInsideTheLimitAndCentresOnALimitNarrowerThanTheScreen) {
    struct Case {
        engine::Rect limit;
        float targetX;
        float centreX;
    };
    // The centre may run from the limit's left edge plus 320 to its right edge minus 320. For the
    // limit from 0 to 1280 that is 320 to 960, so 100 gives 320 and 1200 gives 960; for the one
    // from 200 to 1000 it is 520 to 680, so 100 gives 520. A limit 400 wide starting at 100 cannot
    // hold a screen, so the view settles on its middle, 100 + 200 = 300, whatever the target.
    const std::vector<Case> cases = {
        {{0, 0, 1280, 480}, 100.0f, 320.0f},   {{0, 0, 1280, 480}, 640.0f, 640.0f},
        {{0, 0, 1280, 480}, 1200.0f, 960.0f},  {{100, 0, 400, 480}, 0.0f, 300.0f},
        {{100, 0, 400, 480}, 1200.0f, 300.0f}, {{200, 0, 800, 480}, 100.0f, 520.0f},
    };
    for (const Case& c : cases) {
        wide()->setLimitCameraRect(c.limit);
        build();
        camera->setTargetPosition({c.targetX, 100.0f}, true, false);
        frames();
        const std::string at = std::to_string(c.limit.origin.x) + "/" + std::to_string(c.targetX);
        // The limit is as high as the screen: the centre is pinned vertically.
        EXPECT_EQ(camera->getPosition(), engine::Vec2(c.centreX, 240.0f)) << at;
        EXPECT_EQ(camera->getNodePosition(), engine::Vec2(c.centreX - 320.0f, 0.0f)) << at;
        EXPECT_EQ(engineCamera()->getPosition(), engine::Vec2(c.centreX - 320.0f, 0.0f)) << at;
        EXPECT_EQ(camera->getCameraCenterPos(), engine::Vec2(c.centreX, 240.0f)) << at;
    }
}

TEST_F(CameraTest, ATargetPositionIsKeptInWholePixels) {
    build();
    camera->setTargetPosition({10.7f, 20.2f}, true, false);
    // The fraction is cut off, not rounded: 10.7 becomes 10.
    EXPECT_EQ(camera->getTargetPosition(), engine::Vec2(10.0f, 20.0f));
    EXPECT_EQ(camera->getTargetType(), Camera::CameraTargetType::Position);
    // A fixed point is kept as it is and ignores the limit.
    camera->setTargetFixedPosition({10.7f, 20.2f});
    EXPECT_EQ(camera->getTargetPosition(), engine::Vec2(10.7f, 20.2f));
    EXPECT_TRUE(camera->getIgnoreCorrectionPos());
    // Targets count y downwards from the top while the camera's position counts it upwards, hence
    // 480 - 20.2. A y of 240 is the same either way, which is why many tests use it. The fixed
    // point takes effect at once, without an update.
    EXPECT_EQ(camera->getPosition(), engine::Vec2(10.7f, 480.0f - 20.2f));
}

TEST_F(CameraTest, FollowingTheSameObjectAgainStartsNoMoveAndALostTargetLeavesTheViewWhereItWas) {
    build();
    camera->setMoveDuration(1.0f);
    auto first = hero({900.0f, 240.0f});
    // False asks for a move over the set duration; true, as in the zoom test, puts the view on the
    // object directly.
    camera->setTargetObject(first.get(), false);
    EXPECT_EQ(camera->getTargetObject(), first.get());
    EXPECT_EQ(camera->getTargetType(), Camera::CameraTargetType::Object);
    frames(30);
    EXPECT_GT(camera->getPosition().x, 320.0f);
    EXPECT_LT(camera->getPosition().x, 900.0f);  // on its way, over a second
    // With the 30 frames before, this makes 70, about 1.17 seconds, so the one-second move has
    // ended.
    frames(40);
    EXPECT_EQ(camera->getPosition().x, 900.0f);

    // The same object again: no move is started.
    first->disp = {500.0f, 240.0f};
    const zerv::CameraVec2* position = camera->getCameraPosition();
    const State state = position->getState();
    const float duration = position->getDuration();
    const float elapsed = position->getElapsed();
    camera->setTargetObject(first.get(), false);
    EXPECT_EQ(position->getState(), state);
    EXPECT_EQ(position->getDuration(), duration);
    EXPECT_EQ(position->getElapsed(), elapsed);
    // The object already stands at 500, but naming it again does not take up its new place; with
    // no update in between, the end of the move is still 900.
    EXPECT_EQ(position->getNextValue().x, 900.0f);
    // The place is the same as the first object's, but this is another instance, and that alone is
    // enough to start a new move.
    auto second = hero({500.0f, 240.0f}, 1, 8);
    camera->setTargetObject(second.get(), false);
    EXPECT_EQ(position->getState(), State::Start);
    EXPECT_EQ(position->getDuration(), 1.0f);
    EXPECT_EQ(position->getNextValue().x, 500.0f);

    // The object leaves: the view keeps its last place.
    frames(70);
    EXPECT_EQ(camera->getPosition().x, 500.0f);
    camera->resetTargetObject(first.get());  // not the target: nothing
    EXPECT_EQ(camera->getTargetObject(), second.get());
    camera->resetTargetObject(second.get());
    EXPECT_EQ(camera->getTargetObject(), nullptr);
    // The type stays Object while the object is null, so code that branches on the type must still
    // check the pointer.
    EXPECT_EQ(camera->getTargetType(), Camera::CameraTargetType::Object);
    second->disp = {1100.0f, 240.0f};
    frames(5);
    EXPECT_EQ(camera->getPosition().x, 500.0f);
    EXPECT_EQ(second->getReferenceCount(), 1u);  // released by the camera
}

TEST_F(CameraTest, MovesStayImmediateWhileTheZoomRunsAndTakeTheMoveDurationAfter) {
    // Without the limit, the view's place depends on the target alone and can be compared with it
    // exactly, even while the zoom changes the size of the view.
    wide()->setDisableLimitCamera(true);
    build();
    camera->setMoveDuration(1.0f);
    auto target = hero({400.0f, 240.0f});
    camera->setTargetObject(target.get(), true);
    frames();
    camera->setZoom({400.0f, 240.0f}, {0.5f, 0.5f}, 0.1f);
    int frame = 0;
    // A zoom of 0.1 seconds is about six frames. The bound of 20 ends the test if the timer does
    // not come to rest, instead of looping forever.
    while (camera->getCameraScale()->getState() != State::Idle) {
        ASSERT_LT(++frame, 20);
        target->disp.x += 10.0f;
        frames();
        EXPECT_EQ(camera->getPosition().x, target->disp.x) << frame;
    }
    EXPECT_EQ(camera->getScale(), engine::Vec2(0.5f, 0.5f));
    EXPECT_EQ(engineCamera()->getScaleX(), 0.5f);
    target->disp.x += 10.0f;
    frames();
    // The zoom is over, so the next 10 pixels start a one-second move: after one frame the view
    // lags behind while the move's end is already the target's place.
    EXPECT_LT(camera->getPosition().x, target->disp.x);
    EXPECT_EQ(camera->getCameraPosition()->getNextValue().x, target->disp.x);
}

TEST_F(CameraTest, ClippingOnlyWithoutZoomAndWithWholeTurns) {
    struct Case {
        float rotationZ;
        float rotationX;
        engine::Vec2 zoom;
        bool clipping;
    };
    // The angle is cut towards zero to whole degrees and must then be a multiple of 360. So 359.5
    // counts as 359 and fails, 360.4 counts as 360 and passes, and -720.9 counts as -720; rounding
    // would turn the first and the last around. Half a turn about x rules clipping out, and so
    // does a zoom on one axis.
    const std::vector<Case> cases = {
        {0.0f, 0.0f, {1, 1}, true},    {359.5f, 0.0f, {1, 1}, false}, {360.4f, 0.0f, {1, 1}, true},
        {-720.9f, 0.0f, {1, 1}, true}, {90.0f, 0.0f, {1, 1}, false},  {0.0f, 180.0f, {1, 1}, false},
        {360.0f, 0.0f, {2, 1}, false},
    };
    for (const Case& c : cases) {
        build();
        camera->getCameraRotationZ()->setValue(c.rotationZ, 0.0f);
        camera->getCameraRotationX()->setValue(c.rotationX, 0.0f);
        camera->setCommandZoom(c.zoom, 0.0f);
        frames();
        EXPECT_EQ(camera->isUseClipping(), c.clipping) << c.rotationZ << " " << c.rotationX;
    }
}

TEST_F(CameraTest, WhatIsOnScreenCountsTheLeftAndBottomEdgesInAndAnyCornerOfARectangle) {
    build();
    // Before the first update there is no view to leave.
    EXPECT_TRUE(camera->isPositionScreenWithinCamera(engine::Vec2(5000.0f, 5000.0f)));
    // The limit holds the centre at 320 although the target is 0, which gives the view described
    // below.
    camera->setTargetPosition({0.0f, 240.0f}, true, false);
    frames();  // the view shows scene x 0 to 640 and y 0 to 480
    struct PointCase {
        engine::Vec2 point;
        engine::Vec2 margin;
        bool within;
    };
    // One edge of each pair counts as inside: x 0 is in and 640 is out, y 480 is in and 0 is out.
    // The margin widens the view on both sides: with 16 it runs from -16 to 656, so 650 is in and
    // -20 is out.
    const std::vector<PointCase> points = {
        {{0, 240}, {0, 0}, true},      {{639.5f, 240}, {0, 0}, true}, {{640, 240}, {0, 0}, false},
        {{-0.5f, 240}, {0, 0}, false}, {{320, 480}, {0, 0}, true},    {{320, 0}, {0, 0}, false},
        {{650, 240}, {16, 0}, true},   {{-20, 240}, {16, 0}, false},  {{320, -10}, {0, 16}, true},
    };
    for (const PointCase& c : points) {
        EXPECT_EQ(camera->isPositionScreenWithinCamera(c.point, c.margin), c.within)
            << c.point.x << "," << c.point.y << " margin " << c.margin.x;
    }
    struct RectCase {
        engine::Rect rect;
        bool within;
    };
    // A rectangle without size has its four corners in one place, so it behaves like a point.
    const std::vector<RectCase> rects = {
        {{-100, -100, 1000, 800}, false},  // covers the view, no corner in it
        {{600, 100, 100, 50}, true},       // one corner in
        {{700, 100, 50, 50}, false},
        {{300, 200, 0, 0}, true},
    };
    for (const RectCase& c : rects) {
        EXPECT_EQ(camera->isPositionScreenWithinCamera(c.rect), c.within) << c.rect.origin.x;
    }

    // A zoomed-out view shows more.
    camera->setCommandZoom({2.0f, 2.0f}, 0.0f);
    frames();
    // At scale 2 the view is twice as wide, 1280, so x 900 is now inside although the former right
    // edge was 640. Larger scales show more of the scene, smaller ones less.
    EXPECT_TRUE(camera->isPositionScreenWithinCamera(engine::Vec2(900.0f, 240.0f)));
}

TEST_F(CameraTest, SceneAndCameraCoordinatesConvertBothWays) {
    build();
    camera->setTargetPosition({640.0f, 240.0f}, true, false);
    frames();
    ASSERT_EQ(camera->getCameraCenterPos(), engine::Vec2(640.0f, 240.0f));
    struct Case {
        engine::Vec2 scene;
        engine::Vec2 camera;
    };
    // Camera coordinates start at the view's centre with y upwards: x is the scene's x minus 640
    // and y is 240 minus the scene's y, so (700, 300) becomes (60, -60). The fractions are halves
    // and quarters, which floats hold exactly, so both directions can be compared without a
    // tolerance.
    const std::vector<Case> cases = {
        {{640, 240}, {0, 0}},       {{0, 0}, {-640, 240}},
        {{1280, 480}, {640, -240}}, {{100.5f, 33.25f}, {-539.5f, 206.75f}},
        {{700, 300}, {60, -60}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(camera->getPositionCameraFromScene(c.scene), c.camera) << c.scene.x;
        EXPECT_EQ(camera->getPositionSceneFromCamera(c.camera), c.scene) << c.scene.x;
    }
}

TEST_F(CameraTest, TheEngineCameraStandsOnWholePixelsWhileTheNodePositionKeepsTheFraction) {
    struct Case {
        engine::Vec2 fixed;  // scene coordinates
        engine::Vec2 node;
        engine::Vec2 engine;
    };
    // The node position is the centre, with y turned upwards, minus half a screen: 321.6 - 320 =
    // 1.6 and 480 - 238.3 - 240 = 1.7. The engine camera gets it cut towards zero, so -2.6 becomes
    // -2 and not -3.
    const std::vector<Case> cases = {
        {{321.6f, 238.3f}, {1.6f, 1.7f}, {1.0f, 1.0f}},
        {{318.4f, 242.6f}, {-1.6f, -2.6f}, {-1.0f, -2.0f}},
        {{100.0f, 240.0f}, {-220.0f, 0.0f}, {-220.0f, 0.0f}},  // a fixed point ignores the limit
    };
    for (const Case& c : cases) {
        build();
        camera->setTargetFixedPosition(c.fixed);
        frames();
        EXPECT_NEAR(camera->getNodePosition().x, c.node.x, 1e-4) << c.fixed.x;
        EXPECT_NEAR(camera->getNodePosition().y, c.node.y, 1e-4) << c.fixed.x;
        EXPECT_EQ(engineCamera()->getPosition(), c.engine) << c.fixed.x;
    }
}

TEST_F(CameraTest, LayersScrollByTheirSpeedAgainstTheFollowedLayer) {
    struct Case {
        int heroLayer;  // 0: a point is followed
        engine::Vec2 layer1;
        engine::Vec2 layer2;
        engine::Vec2 layer3;
    };
    // The view moves from centre 900 (where the parallax starts) to centre
    // 400: layer position -80, initial offset 580, so base (500, 0).
    const std::vector<Case> cases = {
        {0, {0, 0}, {-250, 0}, {500, 0}},
        {1, {0, 0}, {-250, 0}, {500, 0}},
        {2, {500, 0}, {0, 0}, {1500, 0}},
    };
    for (const Case& c : cases) {
        build();
        // The last argument makes this place the start of the parallax. The offset kept is the
        // view's left edge, 900 - 320 = 580, and the layers stand unshifted there.
        camera->setTargetPosition({900.0f, 240.0f}, true, true);
        EXPECT_EQ(camera->getInitialOffsetPosition(), engine::Vec2(580.0f, 0.0f));
        frames();
        for (int layerId = 1; layerId <= 3; ++layerId) EXPECT_EQ(layerOffset(layerId), engine::Vec2::ZERO);

        auto target = hero({400.0f, 240.0f}, c.heroLayer);
        if (c.heroLayer > 0) {
            camera->setTargetObject(target.get());
        } else {
            camera->setTargetPosition({400.0f, 240.0f}, false);
        }
        frames();
        EXPECT_EQ(camera->getLayerPosition()->getValue(), engine::Vec2(-80.0f, 0.0f)) << c.heroLayer;
        // A layer shifts by the base times the difference between its speed and the followed
        // layer's, divided by the followed layer's speed. Following layer 2 at 50 percent, layer 3
        // gets 500 * (2 - 0.5) / 0.5 = 1500 and layer 2 itself 0. A followed point counts as speed
        // 100 percent, so layer 2 gets 500 * (0.5 - 1) = -250.
        expectNear(layerOffset(1), c.layer1, c.heroLayer);
        expectNear(layerOffset(2), c.layer2, c.heroLayer);
        expectNear(layerOffset(3), c.layer3, c.heroLayer);
        EXPECT_EQ(*camera->getLayerOffsetList().find(2), layerOffset(2));
    }
}

TEST_F(CameraTest, FollowingAnObjectOnAStillLayerScrollsTheLayersWithoutCorrection) {
    // A followed layer with speed 0 leaves nothing to divide by, so the offsets are those for a
    // followed point: -80 * (0 - 1) = 80 for layer 2 and -80 * (2 - 1) = -80 for layer 3.
    wide()->setLayerMoveSpeed({100.0, 0.0, 200.0});
    build();
    scenetest::LogCapture log;
    auto target = hero({400.0f, 240.0f}, 2);
    camera->setTargetObject(target.get());
    // As when a point is followed: the view stays on the object, the still
    // layer stays on screen, base = layer position (-80, 0).
    for (int frame = 1; frame <= 3; ++frame) {
        frames();
        EXPECT_EQ(camera->getPosition().x, 400.0f) << frame;
        expectNear(layerOffset(1), {0.0f, 0.0f}, frame);
        expectNear(layerOffset(2), {80.0f, 0.0f}, frame);
        expectNear(layerOffset(3), {-80.0f, 0.0f}, frame);
    }
    int lines = 0;
    for (const std::string& line : log.lines) lines += line.find("layer 2") != std::string::npos;
    // Three frames ran under the same condition, yet it is logged once and not once a frame.
    EXPECT_EQ(lines, 1);
}

TEST_F(CameraTest, AnEmptyDisplayAreaKeepsTheScreenSize) {
    build();
    scenetest::LogCapture log;
    // Before any camera part the display area is empty: a fixed point still
    // gives a finite view.
    camera->setTargetFixedPosition({700.0f, 100.0f});
    frames();
    EXPECT_TRUE(std::isfinite(camera->getLayerPosition()->getValue().x));
    EXPECT_EQ(camera->getPosition(), engine::Vec2(700.0f, 380.0f));

    camera->setDisplaySize({320.0f, 240.0f});
    EXPECT_EQ(camera->getDisplaySize(), engine::Size(320.0f, 240.0f));
    EXPECT_EQ(camera->getDisplaySizeRatio(), engine::Vec2(0.5f, 0.5f));
    // The display area feeds into the scale: 320 of 640 pixels gives 0.5 without a zoom being set.
    EXPECT_EQ(camera->getScale(), engine::Vec2(0.5f, 0.5f));
    // One side of zero or less is enough to drop the whole size; the good side is not kept.
    for (const engine::Size& empty : {engine::Size(0.0f, 300.0f), engine::Size(320.0f, -1.0f)}) {
        camera->setDisplaySize(empty);
        EXPECT_EQ(camera->getDisplaySize(), engine::Size(640.0f, 480.0f));
        EXPECT_EQ(camera->getDisplaySizeRatio(), engine::Vec2(1.0f, 1.0f));
    }
    EXPECT_TRUE(log.contains("display area 0x300"));
}

// The auto scroll runs 4 pixels a frame to the right when its switch is on.
TEST_F(CameraTest, TheAutoScrollRunsByItsSwitchAndStopsAtTheEdge) {
    struct Case {
        int switchObjectId;
        int qualifier;
        bool commonOn;
        bool heroOn;
        int singleInstance;
        bool scrolls;
    };
    // Object id -1 means no switch, so the scroll runs. Id 0 reads the project's switch 50, and id
    // 1 reads switch 3000 of an instance of Hero. The qualifier picks that instance: 7 by its id,
    // -1 by the id held in the object's variable 21. With 0, with 8 or with the variable at 9, the
    // switch of instance 7 is not used and the view stands still.
    const std::vector<Case> cases = {
        {-1, 0, false, false, 0, true}, {0, 0, false, false, 0, false}, {0, 0, true, false, 0, true},
        {1, 7, false, true, 0, true},   {1, 7, false, false, 0, false}, {1, -1, false, true, 7, true},
        {1, -1, false, true, 9, false}, {1, 0, false, true, 7, false},  {1, 8, false, true, 7, false},
    };
    for (const Case& c : cases) {
        wide()->setScreenAutoScroll(true);
        wide()->setScreenAutoScrollSpeed(4.0);
        wide()->setScreenAutoScrollDirection(90.0);
        wide()->setScreenAutoScrollSwitchObjectId(c.switchObjectId);
        wide()->setScreenAutoScrollSwitchQualifierId(c.qualifier);
        wide()->setScreenAutoScrollSwitchId(c.switchObjectId == 0 ? 50 : 3000);
        playData->getCommonSwitchData(50)->setValue(c.commonOn);
        build();
        playData->getVariableData(1, 21)->setValue(c.singleInstance);
        manager->setCurrentScene(scene.get());
        auto object = hero({0.0f, 0.0f}, 1, 7);
        object->getPlayObjectData()->getSwitchData(3000)->setValue(c.heroOn);
        // The object has to be in a layer's list for its instance id to be found.
        scene->getSceneLayer(1)->setObjectList({object});

        frames();
        const std::string at = std::to_string(c.switchObjectId) + "/" + std::to_string(c.qualifier);
        EXPECT_EQ(camera->getPosition().x, c.scrolls ? 324.0f : 320.0f) << at;
        // Cleared at the end of each round, before the next build() replaces the scene.
        manager->setCurrentScene(nullptr);
    }

    // Always on, all layers at 100 %: one step a frame up to the scene's
    // right edge.
    wide()->setScreenAutoScrollSwitchObjectId(-1);
    wide()->setLayerMoveSpeed({100.0, 100.0, 100.0});
    float last = camera->getPosition().x;
    camera->setTargetPosition({0.0f, 240.0f}, true, false);
    // From 320 to 960 at 4 pixels a frame takes 160 frames; the other 40 show that the view stays
    // at the edge.
    for (int frame = 1; frame <= 200; ++frame) {
        frames();
        const float x = camera->getPosition().x;
        EXPECT_EQ(x, std::min(last + 4.0f, 960.0f)) << frame;
        last = x;
    }
    // The target stops at the edge as well and does not run on past it.
    EXPECT_EQ(camera->getTargetPosition(), engine::Vec2(960.0f, 240.0f));
}

TEST_F(CameraTest, ACopyMovesOnItsOwn) {
    build();
    camera->setTargetPosition({640.0f, 240.0f}, true, false);
    frames();
    // The copy refers to the same engine camera but has a position timer of its own, so a new
    // target for the original leaves the copy at 640.
    engine::RefPtr<Camera> copy(new Camera(*camera));
    EXPECT_EQ(copy->getPosition(), camera->getPosition());
    EXPECT_EQ(copy->getCamera(), camera->getCamera());
    EXPECT_NE(copy->getCameraPosition(), camera->getCameraPosition());
    EXPECT_EQ(copy->getLayerOffsetList().size(), 3u);

    camera->setTargetPosition({900.0f, 240.0f}, true, false);
    frames();
    EXPECT_EQ(camera->getPosition().x, 900.0f);
    EXPECT_EQ(copy->getPosition().x, 640.0f);
    EXPECT_EQ(copy->getTargetPosition().x, 640.0f);
}

TEST_F(CameraTest, TheScenesCameraTimersMoveInStraightLines) {
    build();
    zerv::ValueTimer<engine::Vec2>* target = scene->getCameraTargetPosition();
    zerv::ValueTimer<float>* seconds = scene->getCameraChangeSeconds();
    ASSERT_NE(target, nullptr);
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(target->getValue(), engine::Vec2::ZERO);
    EXPECT_EQ(seconds->getValue(), 0.0f);
    target->moveTo({10.0f, 20.0f}, 1.0f);
    seconds->moveTo(3.0f, 1.0f);
    target->update(0.5f);
    seconds->update(0.5f);
    // Half the time gives half the way, which a curve that is faster at one end would not.
    EXPECT_EQ(target->getValue(), engine::Vec2(5.0f, 10.0f));
    EXPECT_EQ(seconds->getValue(), 1.5f);
}

TEST_F(CameraTest, StartingASceneGivesInputTheMouseGeometryOfItsCamera) {
    InputManager* input = InputManager::getInstance();
    build();
    scene->start(shown.get(), false);
    InputSceneAccess* access = input->getSceneAccess();
    ASSERT_NE(access, nullptr);
    camera->setDisplaySize({320.0f, 240.0f});
    camera->setTargetPosition({900.0f, 240.0f}, true, false);
    frames();

    InputSceneAccess::MouseGeometry geometry;
    // The geometry is read through the access on request, so it reflects the display size and
    // target set after the scene was started.
    ASSERT_TRUE(access->getMouseGeometry(geometry));
    EXPECT_EQ(geometry.visibleSize, engine::Size(640.0f, 480.0f));
    EXPECT_EQ(geometry.displaySize, engine::Size(320.0f, 240.0f));
    EXPECT_EQ(geometry.sceneSize, engine::Size(1280.0f, 480.0f));
    EXPECT_EQ(geometry.cameraNodePosition, camera->getNodePosition());

    // Remembered presses keep their object while it is in the scene.
    auto object = hero({0.0f, 0.0f}, 1, 7);
    scene->getSceneLayer(1)->setObjectList({object});
    float timeScale = 0.0f;
    EXPECT_TRUE(access->getInstanceTimeScale(7, timeScale));
    EXPECT_EQ(timeScale, 1.0f);
    // An unknown instance is reported by the return value, so callers must check it before using
    // the time scale.
    EXPECT_FALSE(access->getInstanceTimeScale(8, timeScale));
    EXPECT_FALSE(access->isGamePaused());

    scene->stop();
    // The access object can still be asked after the stop, but its queries now fail, as there is
    // no running scene to answer from.
    EXPECT_FALSE(access->getMouseGeometry(geometry));
    EXPECT_FALSE(access->getInstanceTimeScale(7, timeScale));
}

// Camera parts that follow a course, on the default test project.
using CameraObjectTest = scenetest::SceneFixture;

TEST_F(CameraObjectTest, ACoursePartsMoverIsMadeOnceAndPutBackToTheStart) {
    engine::RefPtr<zerv::Scene> scene = makeScene(1);
    zerv::CameraObject* part = scene->getCameraObjectList().front().get();
    zerv::OthersCourse* course = scene->getOthersCourse(11);
    ASSERT_NE(course, nullptr);
    EXPECT_EQ(part->getObjectCourseMove(), nullptr);

    part->initCourse(11, 2, scene.get());
    zerv::ObjectCourseMove* mover = part->getObjectCourseMove();
    ASSERT_NE(mover, nullptr);
    EXPECT_EQ(mover->getCourse(), course);
    EXPECT_EQ(mover->getCurrentPointId(), 2);
    EXPECT_TRUE(course->getPausedBySwitch());

    // Each of these differs from its starting value, so the second initCourse below has something
    // to reset in every field checked.
    mover->setMoveDist(40.0f);
    mover->setCurrentPointIdx(3);
    mover->setLoopCount(2);
    mover->setReverseMove(true);
    mover->setReverseCourse(true);
    mover->setIsFirst(false);
    course->setPausedBySwitch(false);
    part->initCourse(12, 0, scene.get());  // the mover stays; only its progress is reset
    EXPECT_EQ(part->getObjectCourseMove(), mover);
    EXPECT_EQ(mover->getCourse(), course);
    EXPECT_EQ(mover->getMoveDist(), 0.0f);
    EXPECT_EQ(mover->getCurrentPointIdx(), -1);
    EXPECT_EQ(mover->getLoopCount(), 0);
    EXPECT_FALSE(mover->getReverseMove());
    EXPECT_FALSE(mover->getReverseCourse());
    EXPECT_TRUE(mover->getIsFirst());
    EXPECT_TRUE(course->getPausedBySwitch());

    // A course the scene does not have gives a mover that goes nowhere.
    zerv::CameraObject* other = scene->getCameraObjectList().back().get();
    other->initCourse(999, 0, scene.get());
    ASSERT_NE(other->getObjectCourseMove(), nullptr);
    EXPECT_EQ(other->getObjectCourseMove()->getCourse(), nullptr);
    // Without a course the point asked for, 0, is not taken over; the id stays at -1.
    EXPECT_EQ(other->getObjectCourseMove()->getCurrentPointId(), -1);
}

}  // namespace
