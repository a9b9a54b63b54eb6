// Pushing: how far the solver moves a pushed object out of its pusher's
// way, when the objects in front of it give way or stop it, the chain that
// ends, the far-push mark, and the pushed object's own tiles.

#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "WallStepTestSupport.h"
#include "collision/LockObjList.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "object/ObjectTemplateMove.h"

namespace {

using engine::Rect;
using engine::Vec2;
using wallstep::Actor;
using zerv::ObjectCollision;
using zerv::WallHitInfoGroup;

// Players are group 0 colliding with group 1; boxes group 1 colliding with
// both; boxes give way.
constexpr const char* PUSHER = R"("group": 0, "collideWithObjectGroupBit": 2)";
constexpr const char* BOX = R"("group": 1, "collideWithObjectGroupBit": 3, "pushedbackByObject": true)";
constexpr const char* WALL = R"("group": 1, "collideWithObjectGroupBit": 3)";

std::unique_ptr<WallHitInfoGroup> groupOf(Actor& actor, const Rect& area) {
    actor.setWall(area);
    auto group = WallHitInfoGroup::create(&actor);
    group->addWallHitInfo(collisiontest::quadOf(area));
    return group;
}

class PushTest : public wallstep::ResolveFixture {
protected:
    // An object of the layer, standing at position with its wall area.
    engine::RefPtr<Actor> placed(const char* members, const Rect& area, const Vec2& position = Vec2(100, 100)) {
        auto object = actor(members);
        object->setWall(area);
        object->setPosition(position);
        object->setOldPosition(position);
        object->setOldPosition2(position);
        objects.push_back(object);
        zerv::SceneLayer::ObjectList list(objects.begin(), objects.end());
        layer->setObjectList(std::move(list));
        return object;
    }
    // The pusher, now at pusherRect after moving by move (layer axes),
    // pushes the object whose area is at area.
    Vec2 push(Actor& pushed, const Rect& area, Actor& pusher, const Rect& pusherRect, const Vec2& move) {
        zerv::LockObjList lockList;
        auto group = groupOf(pushed, area);
        Vec2 by = move;
        pushed.getObjectWallCollision()->pushObject(lockList, *group, by, pusherRect, &pusher);
        EXPECT_TRUE(lockList.empty());
        return by;
    }
    void TearDown() override {
        objects.clear();
        ResolveFixture::TearDown();
    }
    std::vector<engine::RefPtr<Actor>> objects;
};

TEST_F(PushTest, ThePushedObjectMovesOutOfThePushersWayAndKeepsNoMoveOfItsOwn) {
    auto hero = placed(PUSHER, Rect(40, 200, 16, 16));
    auto box = placed(BOX, Rect(54, 200, 16, 16), Vec2(200, 150));
    // The hero came 8 to the right and now overlaps the box by 2.
    const Vec2 by = push(*box, Rect(54, 200, 16, 16), *hero, Rect(40, 200, 16, 16), Vec2(8, 0));
    EXPECT_NEAR(by.x, 2.0f, 1e-4);
    EXPECT_NEAR(by.y, 0.0f, 1e-4);
    EXPECT_NEAR(box->getPosition().x, 202.0f, 1e-4);
    EXPECT_NEAR(box->getPosition().y, 150.0f, 1e-4);
    EXPECT_EQ(box->getOldPosition(), box->getPosition());
    EXPECT_EQ(box->getOldPosition2(), box->getPosition());
    EXPECT_FALSE(box->isBuriedInWall());
}

TEST_F(PushTest, ObjectsInFrontGiveWayStopThePushOrArePassedOver) {
    struct Case {
        const char* what;
        const char* front;  // the object in front of the box
        float boxMoved;
        float frontMoved;
    } cases[] = {
        // The box, moved 2, would overlap the front object by 1: the front
        // one gives way by that and the 0.6 kept clear, or the box stops
        // 0.6 short of it.
        {"a box in front gives way too", BOX, 2.0f, 1.6f},
        {"a wall in front stops the push", WALL, 0.4f, 0.0f},
        // Either side's collide bits missing: they never meet.
        {"the box does not list the front object's group", R"("group": 2, "collideWithObjectGroupBit": 3,
            "pushedbackByObject": true)", 2.0f, 0.0f},
        {"the front object does not list the box's group",
         R"("group": 1, "collideWithObjectGroupBit": 1, "pushedbackByObject": true)", 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        objects.clear();
        auto hero = placed(PUSHER, Rect(40, 200, 16, 16));
        auto box = placed(BOX, Rect(54, 200, 16, 16), Vec2(200, 150));
        auto front = placed(c.front, Rect(71, 200, 16, 16), Vec2(300, 150));
        const Vec2 by = push(*box, Rect(54, 200, 16, 16), *hero, Rect(40, 200, 16, 16), Vec2(8, 0));
        EXPECT_NEAR(by.x, c.boxMoved, 1e-3) << c.what;
        EXPECT_NEAR(box->getPosition().x, 200 + c.boxMoved, 1e-3) << c.what;
        EXPECT_NEAR(front->getPosition().x, 300 + c.frontMoved, 1e-3) << c.what;
    }
}

TEST_F(PushTest, ARingOfThreeBoxesEndsWithEachMovedOnce) {
    auto hero = placed(PUSHER, Rect(40, 200, 16, 16));
    auto a = placed(BOX, Rect(54, 200, 16, 16), Vec2(200, 150));
    auto b = placed(BOX, Rect(69, 200, 16, 16), Vec2(300, 150));
    // Overlaps both a and b: each finds the others in front.
    auto c = placed(BOX, Rect(60, 205, 16, 16), Vec2(400, 150));
    push(*a, Rect(54, 200, 16, 16), *hero, Rect(40, 200, 16, 16), Vec2(8, 0));
    // Every box moved at most the hero's push and no further.
    for (const auto* box : {a.get(), b.get(), c.get()}) {
        EXPECT_EQ(box->getOldPosition(), box->getPosition());
        EXPECT_LE(std::abs(box->getPosition().y - 150), 3.0f);
    }
    EXPECT_NEAR(a->getPosition().x, 202.0f, 0.05f);
}

TEST_F(PushTest, TouchesNeedMoreThanATenThousandthOfOverlap) {
    auto box = placed(BOX, Rect(100, 100, 16, 16));
    zerv::LockObjList lockList;
    struct Case {
        float overlap;
        bool touches;
    } cases[] = {{0.0001f, false}, {0.00005f, false}, {0.01f, true}};
    for (const Case& c : cases) {
        box->setPosition(Vec2(100, 100));
        ObjectCollision::VisitedList visited;
        // A rect moving right whose right edge went overlap into the box:
        // a touch pushes the box on.
        const Rect rect(84 + c.overlap, 100, 16, 16);
        ObjectCollision::checkPushRect(lockList, 2, true, true, rect, Rect(100, 100, 16, 16), box.get(), visited);
        EXPECT_EQ(box->getPosition().x != 100, c.touches) << c.overlap;
        EXPECT_EQ(visited.contains(box.get()), c.touches) << c.overlap;
    }
    ObjectCollision::VisitedList visited;
    // Along y the overlap must hold as well; and no wanted push, no touch.
    EXPECT_EQ(ObjectCollision::checkPushRect(lockList, 2, false, false, Rect(100, 115.99995f, 16, 16),
                                             Rect(100, 100, 16, 16), box.get(), visited),
              0);
    EXPECT_EQ(ObjectCollision::checkPushRect(lockList, 0, true, false, Rect(90, 100, 16, 16), Rect(100, 100, 16, 16),
                                             box.get(), visited),
              0);
    // A wall (not giving way) sends the rect back by the overlap and the
    // 0.6 kept clear once it is inside its shrunk area.
    EXPECT_NEAR(ObjectCollision::checkPushRect(lockList, 2, true, false, Rect(86, 100, 16, 16), Rect(100, 100, 16, 16),
                                               box.get(), visited),
                -2.6f, 1e-4);
    EXPECT_TRUE(lockList.empty());
}

TEST_F(PushTest, APushDeeperThanHalfThePusherMarksThePushedObjectBuried) {
    auto hero = placed(PUSHER, Rect(40, 200, 16, 16));
    struct Case {
        const char* what;
        Rect pusherRect;
        Vec2 move;
        bool far;
    } cases[] = {
        {"grazing the box", Rect(40, 200, 16, 16), Vec2(8, 0), false},
        // Starting over the box's top-left corner: the way out adds to
        // the move, past half the pusher's width or not.
        {"6 across the box's corner", Rect(46, 210, 16, 16), Vec2(6, 0), false},
        {"10 across the box's corner", Rect(50, 210, 16, 16), Vec2(10, 0), true},
        {"over the box's centre", Rect(50, 200, 16, 16), Vec2(2, 0), true},
    };
    for (const Case& c : cases) {
        auto box = actor(BOX);
        bool far = false;
        const auto group = groupOf(*box, Rect(54, 200, 16, 16));
        ObjectCollision::calcPushVector(*group, c.pusherRect, c.move, far);
        EXPECT_EQ(far, c.far) << c.what;
    }
    // The mark lasts three frames on the pushed object.
    auto box = placed(BOX, Rect(54, 200, 16, 16), Vec2(200, 150));
    push(*box, Rect(54, 200, 16, 16), *hero, Rect(50, 200, 16, 16), Vec2(2, 0));
    EXPECT_TRUE(box->isBuriedInWall());
    for (int frame = 0; frame < 3; ++frame) box->updateBurieInWall();
    EXPECT_FALSE(box->isBuriedInWall());
}

TEST_F(PushTest, ThePushedObjectsTilesStopItUnlessItsTemplateMoveIgnoresWalls) {
    place({{2, 5}});  // a full tile from x 64
    for (const bool ignoring : {false, true}) {
        objects.clear();
        auto hero = placed(PUSHER, Rect(36, 200, 16, 16));
        auto box = placed(R"("group": 1, "collideWithObjectGroupBit": 3, "pushedbackByObject": true,
            "collideWithTileGroupBit": 255)",
                          Rect(46, 200, 16, 16), Vec2(200, 150));
        if (ignoring) {
            rapidjson::Document doc;
            doc.Parse(R"({"id": 1, "commandType": 0, "templateMove": {"ignoreWall": true}})");
            auto command = zerv::data::ObjectCommandTemplateMoveData::create(doc);
            ASSERT_TRUE(command && command->getIgnoreWall());
            auto move = zerv::ObjectTemplateMove::create(box.get());
            move->setObjCommand(command.get());
            box->setObjectTemplateMove(move.get());
        }
        // 6 into the box: it can give only 2 before the tile at 64.
        const Vec2 by = push(*box, Rect(46, 200, 16, 16), *hero, Rect(36, 200, 16, 16), Vec2(8, 0));
        if (ignoring) {
            EXPECT_NEAR(by.x, 6.0f, 1e-3);
        } else {
            EXPECT_GE(by.x, 0.0f);
            EXPECT_LE(by.x, 2.0f + 1e-3);
        }
        EXPECT_NEAR(box->getPosition().x, 200 + by.x, 1e-3) << ignoring;
    }
}

TEST_F(PushTest, APushWaitsForTheMutexOfEveryObjectItMovesOrReads) {
    auto hero = placed(PUSHER, Rect(40, 200, 16, 16));
    auto box = placed(BOX, Rect(54, 200, 16, 16), Vec2(200, 150));
    auto front = placed(BOX, Rect(71, 200, 16, 16), Vec2(300, 150));
    // Another pass holds the object in front of the box.
    std::unique_lock<std::mutex> held(front->getMutex());
    std::atomic<bool> finished{false};
    std::thread pusher([&] {
        zerv::LockObjList lockList;
        auto group = groupOf(*box, Rect(54, 200, 16, 16));
        Vec2 by(8, 0);
        box->getObjectWallCollision()->pushObject(lockList, *group, by, Rect(40, 200, 16, 16), hero.get());
        finished = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(finished.load());
    EXPECT_NEAR(front->getPosition().x, 300, 1e-4);
    held.unlock();
    pusher.join();
    EXPECT_TRUE(finished.load());
    EXPECT_NEAR(front->getPosition().x, 301.6f, 1e-3);
    // Every mutex is let go again.
    EXPECT_FALSE(collisiontest::heldElsewhere(front->getMutex()));
    EXPECT_FALSE(collisiontest::heldElsewhere(box->getMutex()));
}

}  // namespace
