/*
 * Checks the conversion between scene coordinates, where y runs down from the top, and engine
 * coordinates, where y runs up from the bottom. Points, rectangles and angles go through static
 * functions of the scene class; points and rectangles also need a scene height, which comes from a
 * scene, from scene data or from the current scene when none is given. Starting a scene makes it
 * the current one and stopping it takes that away again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SceneTestSupport.h"
#include "app/BaseLayer.h"

namespace {

using zerv::Scene;

// Scene 1 is two screens of 480 high: H = 960.
class SceneCoordinatesTest : public scenetest::SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene = makeScene(1);
        ASSERT_TRUE(scene);
        layer = zerv::BaseLayer::create();
    }

    engine::RefPtr<Scene> scene;
    // Needed only as the argument of start().
    engine::RefPtr<zerv::BaseLayer> layer;
};

struct PointCase {
    engine::Vec2 scenePoint;   // y down
    engine::Vec2 enginePoint;  // y up
};

// The flip is 960 - y with x unchanged: 200 gives 760 and 1000 gives -40, without clamping to the
// scene. The fractions .5 and .25 are exact in binary, so exact comparison works in both
// directions.
const std::vector<PointCase> kPoints = {
    {{0.0f, 0.0f}, {0.0f, 960.0f}},  // the top-left corner
    {{0.0f, 960.0f}, {0.0f, 0.0f}},  // the bottom-left corner is the engine's origin
    {{1280.0f, 960.0f}, {1280.0f, 0.0f}}, {{100.0f, 200.0f}, {100.0f, 760.0f}},
    {{640.5f, 480.0f}, {640.5f, 480.0f}},  // the middle stays
    {{-5.0f, 1000.0f}, {-5.0f, -40.0f}},   // outside the scene too
    {{30.0f, -12.25f}, {30.0f, 972.25f}},
};

TEST_F(SceneCoordinatesTest, PositionsFlipYAgainstTheSceneHeightBothWays) {
    for (const PointCase& c : kPoints) {
        SCOPED_TRACE(testing::Message() << c.scenePoint.x << "," << c.scenePoint.y);
        EXPECT_EQ(Scene::getPositionCocos2dFromScene(c.scenePoint, scene.get()), c.enginePoint);
        EXPECT_EQ(Scene::getPositionSceneFromCocos2d(c.enginePoint, scene.get()), c.scenePoint);
        // Converting twice gives the point back.
        EXPECT_EQ(Scene::getPositionSceneFromCocos2d(
                      Scene::getPositionCocos2dFromScene(c.scenePoint, scene.get()), scene.get()),
                  c.scenePoint);
        // The scene data gives the same height.
        EXPECT_EQ(Scene::getPositionCocos2dFromScene(c.scenePoint, sceneData(1)), c.enginePoint);
        EXPECT_EQ(Scene::getPositionSceneFromCocos2d(c.enginePoint, sceneData(1)), c.scenePoint);
    }
}

TEST_F(SceneCoordinatesTest, WithoutASceneTheCurrentSceneCountsAndWithoutOneTheResultIsZero) {
    const engine::Vec2 point(100.0f, 200.0f);
    EXPECT_EQ(Scene::getPositionCocos2dFromScene(point), engine::Vec2::ZERO);
    EXPECT_EQ(Scene::getPositionSceneFromCocos2d(point), engine::Vec2::ZERO);
    // Without a height only the origin falls to zero; the rectangle's size is kept.
    EXPECT_EQ(Scene::getRectCocos2dFromScene(engine::Rect(10, 20, 30, 40)), engine::Rect(0, 0, 30, 40));

    scene->start(layer.get(), false);
    EXPECT_EQ(Scene::getPositionCocos2dFromScene(point), engine::Vec2(100.0f, 760.0f));
    // The height of the rectangle counts too: 960 - 20 - 40 = 900.
    EXPECT_EQ(Scene::getRectSceneFromCocos2d(engine::Rect(10, 20, 30, 40)), engine::Rect(10, 900, 30, 40));

    // Another scene given explicitly wins over the current one: 3 screens.
    engine::RefPtr<Scene> tall = makeScene(2);
    // 3 x 480 = 1440, and 1440 - 200 = 1240, although scene 1 is still current.
    EXPECT_EQ(Scene::getPositionCocos2dFromScene(point, tall.get()), engine::Vec2(100.0f, 1240.0f));
    EXPECT_EQ(Scene::getPositionCocos2dFromScene(point, sceneData(2)), engine::Vec2(100.0f, 1240.0f));
    scene->stop();
    EXPECT_EQ(Scene::getPositionCocos2dFromScene(point), engine::Vec2::ZERO);
    // The cast picks the overload for scene data; a bare nullptr would fit the scene overload just
    // as well and not compile.
    EXPECT_EQ(Scene::getPositionCocos2dFromScene(point, static_cast<const zerv::data::SceneData*>(nullptr)),
              engine::Vec2::ZERO);
}

// A rectangle's origin is its top-left corner in the scene but its bottom-left corner in the
// engine, so y becomes 960 - y - height. For y 900 and height 60 that is 0, and the same formula
// leads back. With no height it is the plain point flip: 960 - 5 = 955.
TEST_F(SceneCoordinatesTest, RectanglesKeepTheirSizeAndFlipTheirOrigin) {
    struct Case {
        engine::Rect sceneRect;
        engine::Rect engineRect;
    };
    const std::vector<Case> cases = {
        {{0, 0, 1280, 960}, {0, 0, 1280, 960}}, {{10, 20, 30, 40}, {10, 900, 30, 40}},
        {{0, 0, 32, 32}, {0, 928, 32, 32}},     {{100, 900, 50, 60}, {100, 0, 50, 60}},
        {{5, 5, 0, 0}, {5, 955, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sceneRect.origin.x << "," << c.sceneRect.origin.y);
        EXPECT_EQ(Scene::getRectCocos2dFromScene(c.sceneRect, scene.get()), c.engineRect);
        EXPECT_EQ(Scene::getRectSceneFromCocos2d(c.engineRect, scene.get()), c.sceneRect);
    }
}

TEST_F(SceneCoordinatesTest, AnglesTurnFromClockwiseFromUpToTheEnginesRotationAndBack) {
    struct Case {
        float sceneDegrees;
        float engineDegrees;
    };
    // Towards the engine it is the angle minus 90, without wrapping: 0 gives -90 and 270 gives
    // 180.
    for (const Case& c :
         std::vector<Case>{{0.0f, -90.0f}, {90.0f, 0.0f}, {180.0f, 90.0f}, {270.0f, 180.0f}}) {
        EXPECT_FLOAT_EQ(Scene::getAngleCocos2dFromScene(c.sceneDegrees), c.engineDegrees);
    }
    // Back: 90 - angle.
    for (const Case& c :
         std::vector<Case>{{90.0f, 0.0f}, {0.0f, 90.0f}, {-90.0f, 180.0f}, {180.0f, -90.0f}}) {
        EXPECT_FLOAT_EQ(Scene::getAngleSceneFromCocos2d(c.engineDegrees), c.sceneDegrees);
    }
}

}  // namespace
