/*
 * Checks how a scene's gravity and water levels start, change for a time and return. Each object
 * is updated by hand with a chosen frame time, so durations, given in 1/300 second, can be checked
 * to the frame. Gravity acts on two receivers, the vector read by objects and the physics world,
 * and the tests check them separately because a change can reach one without the other.
 */
#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "scene/Scene.h"
#include "scene/SceneGravity.h"
#include "scene/SceneWater.h"

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// Compares with a tolerance, since the sine and cosine of 90 or 180 degrees do not come out as
// exact zeros in floating point.
void expectVec(const engine::Vec2& actual, float x, float y, const char* what) {
    EXPECT_NEAR(actual.x, x, 1e-3) << what;
    EXPECT_NEAR(actual.y, y, 1e-3) << what;
}

// Scene 1 of the test project falls down (180 degrees) at strength 10; the
// canvas gives the game manager its physics world.
class SceneGravityTest : public scenetest::SceneFixture {
protected:
    // The canvas comes first because the manager has no physics world to hand out before it. The
    // world then gets an odd gravity of (1, 1), so a test that finds -480 knows that creating the
    // gravity object wrote it.
    void SetUp() override {
        SceneFixture::SetUp();
        canvas = manager->createCanvas(0, false);
        ASSERT_TRUE(canvas);
        world = manager->getPhysicsWorld();
        ASSERT_NE(world, nullptr);
        world->setGravity(engine::Vec2(1.0f, 1.0f));
        gravity = zerv::SceneGravity::create(sceneData(1));
        ASSERT_TRUE(gravity);
    }

    void frames(int count, float dt = FRAME) {
        for (int i = 0; i < count; ++i) gravity->update(dt);
    }

    engine::RefPtr<engine::Scene> canvas;
    engine::PhysicsWorld* world = nullptr;
    engine::RefPtr<zerv::SceneGravity> gravity;
};

// Strength 10 times 48 pixels gives 480 for the physics world. A duration of -1 means no time
// limit, so ten seconds of frames change nothing.
TEST_F(SceneGravityTest, TheScenesOwnGravityPullsObjectsByItsStrengthAndThePhysicsWorldBy48PixelsAMetre) {
    expectVec(gravity->getGravity(), 0.0f, -10.0f, "objects");
    expectVec(world->getGravity(), 0.0f, -480.0f, "physics");
    EXPECT_EQ(gravity->getRotation(), 180.0f);
    EXPECT_EQ(gravity->getDuration300(), -1);
    frames(600);
    expectVec(gravity->getGravity(), 0.0f, -10.0f, "unlimited");
}

TEST_F(SceneGravityTest, ATimedChangeTurnsAndWeakensObjectsButOnlyTurnsThePhysicsWorld) {
    // 50 per cent of strength 10, turned to 90 degrees (right), for 150 / 300 = 0.5 seconds, which
    // is 30 frames. The last two arguments are whether it is unlimited and whether the physics
    // world turns as well.
    gravity->set(50.0f, 90.0f, 150, false, true);
    expectVec(gravity->getGravity(), 5.0f, 0.0f, "objects at half strength");
    expectVec(world->getGravity(), 480.0f, 0.0f, "physics at full strength");

    frames(100, 0.0f);  // time stands still: the change never ends
    expectVec(gravity->getGravity(), 5.0f, 0.0f, "paused");
    frames(29);
    expectVec(gravity->getGravity(), 5.0f, 0.0f, "29 frames");
    frames(1);  // half a second
    expectVec(gravity->getGravity(), 0.0f, -10.0f, "back to the scene's");
    expectVec(world->getGravity(), 0.0f, -480.0f, "physics back");
    EXPECT_EQ(gravity->getDuration300(), -1);
    EXPECT_EQ(gravity->getRotation(), 180.0f);

    // Marked unlimited, so the duration of 0 does not end it. 200 per cent of 10 at 270 degrees
    // points left with 20, and the physics world keeps its downward pull because the last argument
    // is false.
    gravity->set(200.0f, 270.0f, 0, true, false);
    expectVec(gravity->getGravity(), -20.0f, 0.0f, "unlimited, left");
    expectVec(world->getGravity(), 0.0f, -480.0f, "physics untouched");
    frames(600);
    expectVec(gravity->getGravity(), -20.0f, 0.0f, "still");
}

// While the rotation timer is turning, it takes over from a change made with set(): the length is
// 10 and not the 5 of the half-strength change, and the duration is back to -1.
TEST_F(SceneGravityTest, ATurningTimerCancelsATimedChangeAndKeepsFullStrength) {
    gravity->set(50.0f, 90.0f, 150, false, false);
    zerv::TimerFloat* timer = gravity->getTimerRotation();
    ASSERT_NE(timer, nullptr);
    // Zero seconds puts the timer at 180 first, so that the one-second turn to 90 has a known
    // start.
    timer->setValue(180.0f, 0.0f);
    frames(2);
    timer->setValue(90.0f, 1.0f);
    frames(1);
    EXPECT_GT(gravity->getRotation(), 90.0f);
    EXPECT_LT(gravity->getRotation(), 180.0f);
    EXPECT_NEAR(gravity->getGravity().length(), 10.0f, 1e-3);
    EXPECT_EQ(gravity->getDuration300(), -1);
    // More than the 60 frames the turn takes, so the rotation has arrived exactly at 90.
    frames(70);
    EXPECT_EQ(gravity->getRotation(), 90.0f);
    expectVec(gravity->getGravity(), 10.0f, 0.0f, "turned right at full strength");
}

TEST_F(SceneGravityTest, WaterLastsItsDuration) {
    engine::RefPtr<zerv::SceneWater> water = zerv::SceneWater::create(sceneData(1));
    ASSERT_TRUE(water);
    EXPECT_EQ(water->getWater(), 0.0f);
    water->set(3.0f, 60, false);
    // 60 / 300 = 0.2 seconds is 12 frames. After 11 the water is still there, a frame of zero
    // length does not count, and the twelfth ends it.
    for (int i = 0; i < 11; ++i) water->update(FRAME);
    EXPECT_EQ(water->getWater(), 3.0f);
    water->update(0.0f);
    EXPECT_EQ(water->getWater(), 3.0f);
    water->update(FRAME);  // 60 / 300 s
    EXPECT_EQ(water->getWater(), 0.0f);
    EXPECT_EQ(water->getDuration300(), -1);

    // With the unlimited flag the same duration of 60 is ignored.
    water->set(2.0f, 60, true);
    for (int i = 0; i < 600; ++i) water->update(FRAME);
    EXPECT_EQ(water->getWater(), 2.0f);
}

}  // namespace
