// Frames of an object on a slope played through the wall pass the way the
// game plays them: the player's node, and so the wall area, stands on whole
// pixels while the object keeps its fraction of a pixel, and each frame's
// correction is added to the exact position.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "WallStepTestSupport.h"
#include "collision/LockObjList.h"
#include "collision/Slope.h"

namespace {

using engine::Rect;
using engine::Vec2;
using wallstep::Actor;
using zerv::Object;

constexpr int ON_SLOPE = 8;
constexpr float HALF_WIDTH = 8, HEIGHT = 28, GRAVITY = 0.5f;

class SlopeRestTest : public wallstep::ResolveFixture {
protected:
    // A slope between two scene points, on the layer.
    void addSlope(const Vec2& a, const Vec2& b) {
        slope = zerv::Slope::create(a, b, false, false);
        slope->updateWorldSpaceRect();
        layer->setSlopeList({slope});
    }

    struct Frame {
        Vec2 feet;  // scene axes
        int slopeBit;
    };
    // One frame: the object moves by its walk and, while it stands on
    // nothing, by its fall; the wall pass corrects it.
    Frame step(Actor& hero, float walk) {
        const Vec2 before = hero.getPosition();
        const bool onFloor = hero.getOnFloor();
        _fall = onFloor ? 0.0f : _fall + GRAVITY;
        hero.setOldPosition(before);
        hero.setPosition(before + Vec2(walk, _fall));
        followNode(hero);
        zerv::LockObjList lockList;
        float dx = 0, dy = 0;
        int wallBit = 0, slopeBit = 0;
        bool buried = false;
        Vec2 returned;
        std::vector<zerv::ObjectCollision::HitTileWall> touched, ahead;
        Object::ObjectPointerList* sides = hero.getLeftWallObjectList();
        hero.getObjectWallCollision()->updateWall(lockList, 0, 0, dx, dy, wallBit, touched, ahead, slopeBit, sides,
                                                  sides, sides, sides, buried, returned);
        const Vec2 engineAt = hero.getPlayer()->getRealPosition() + Vec2(dx, dy);
        hero.setPosition(Vec2(engineAt.x, wallstep::SCENE_HEIGHT - engineAt.y));
        followNode(hero);
        hero.getObjectCollision()->lateUpdateWallHitInfoGroup();
        hero.setOnFloorOld(onFloor);
        hero.setOnFloor((slopeBit & ON_SLOPE) != 0);
        hero.setFalling(!hero.getOnFloor());
        return {hero.getPosition(), slopeBit};
    }
    // The wall area hangs from the feet, as a player's area follows its
    // node: at whole pixels.
    static void followNode(Actor& hero) {
        const Vec2 node = hero.getPlayer()->getDispPosition();
        hero.setWall(Rect(node.x - HALF_WIDTH, node.y, 2 * HALF_WIDTH, HEIGHT));
    }

    engine::RefPtr<zerv::Slope> slope;

private:
    float _fall = 0;
};

TEST_F(SlopeRestTest, StandingStaysStillOnTheSlopeAndWalkingDownKeepsToIt) {
    struct Case {
        const char* what;
        Vec2 a, b;       // the slope, scene axes
        Vec2 start;      // feet, above the slope
        float walk;      // pixels a frame
        float dropEach;  // how much lower the feet are each frame
    } cases[] = {
        {"45 degrees, standing", {160, 300}, {288, 172}, {220.3f, 200}, 0, 0},
        {"gentle, standing", {160, 172}, {416, 300}, {220.3f, 170}, 0, 0},
        {"45 degrees, walking down", {160, 172}, {352, 364}, {200.3f, 180}, 3, 3 * std::sqrt(0.5f)},
        {"gentle, walking down", {160, 172}, {416, 300}, {200.3f, 170}, 3, 3 / std::sqrt(5.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addSlope(c.a, c.b);
        auto hero = actor();
        hero->setPosition(c.start);
        followNode(*hero);
        hero->getObjectCollision()->lateUpdateWallHitInfoGroup();
        // It lands.
        for (int frame = 0; frame < 40 && !hero->getOnFloor(); ++frame) step(*hero, 0);
        ASSERT_TRUE(hero->getOnFloor());
        Frame last = step(*hero, c.walk);
        for (int frame = 0; frame < 20; ++frame) {
            const Frame now = step(*hero, c.walk);
            ASSERT_EQ(now.slopeBit & ON_SLOPE, ON_SLOPE) << "frame " << frame;
            if (c.walk == 0) {
                ASSERT_EQ(now.feet, last.feet) << "frame " << frame;
            } else {
                ASSERT_NEAR(now.feet.y - last.feet.y, c.dropEach, 0.01f) << "frame " << frame;
            }
            last = now;
        }
    }
}

}  // namespace
