// Forced moves: with the object's own speed towards a target, timed and
// push-pull moves, and the objects stepped at 1/60 s.

#include <gtest/gtest.h>

#include <vector>

#include "ObjectTestSupport.h"
#include "object/ObjectMovement.h"
#include "scene/SceneGravity.h"

namespace objecttest {
namespace {

using zerv::Object;
using zerv::ObjectMovement;

enum ForceMoveIds : int {
    WALKER = 1,     // normal move 4 / 4
    STILL = 2,      // no speed of its own
    BY_TIME = 3,    // follows its parent by time, every 0.1 s
    BY_LENGTH = 4,  // follows its parent 20 px behind
};

const char* const kForceMoveProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "objectList": [
    {"id": 1, "name": "Walker", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "horizontalMove": 4, "verticalMove": 4, "gravity": 100,
     "actionList": [{"id": 1, "name": "Walk", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 2, "name": "Still", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Stand", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 3, "name": "ByTime", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "followType": 2, "followIntervalByTime300": 30,
     "actionList": [{"id": 1, "name": "Stand", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 4, "name": "ByLength", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "followType": 3, "followIntervalByLocusLength": 20,
     "actionList": [{"id": 1, "name": "Stand", "moveSpeed": 100, "upDownMoveSpeed": 100}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ObjectForceMoveTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kForceMoveProject; }

    void SetUp() override {
        ObjectFixture::SetUp();
        if (HasFatalFailure()) return;
        scene->getGravity()->setGravity(engine::Vec2::ZERO);
    }

    static engine::Vec2 centreOf(const Object* object) {
        return zerv::Scene::getPositionCocos2dFromScene(object->getCenterPosition(), object->getSceneData());
    }

    // One frame of the movement; the object moves by it unless blocked.
    static engine::Vec2 step(Object* object, bool blocked = false) {
        ObjectMovement* movement = object->getObjectMovement();
        movement->update(kFrame);
        const engine::Vec2 move(movement->getMoveX(), movement->getMoveY());
        if (!blocked) object->addPosition(move);
        return move;
    }
};

TEST_F(ObjectForceMoveTest, AParameterMoveStopsOnTheTargetOrKeepsMoving) {
    struct Case {
        const char* name;
        bool keepMoving;
        std::vector<float> moves;
        float finalX;  // from the start
    };
    const Case cases[] = {
        {"stops exactly on the target", false, {4, 4, 2, 0, 0}, 10},
        {"goes on in its last direction", true, {4, 4, 2, 4, 4}, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* walker = make(WALKER);
        ObjectMovement* movement = walker->getObjectMovement();
        const engine::Vec2 start = centreOf(walker);
        movement->startForceMoveParam(start, start + engine::Vec2(10, 0), 100, false, false, engine::Vec2(1, 0));
        movement->getForceMove()->setKeepMoving(c.keepMoving);
        std::vector<float> moves;
        for (size_t frame = 0; frame < c.moves.size(); ++frame) {
            const engine::Vec2 move = step(walker);
            EXPECT_EQ(move.y, 0.0f);
            moves.push_back(move.x);
        }
        EXPECT_EQ(moves, c.moves);
        EXPECT_FLOAT_EQ(centreOf(walker).x - start.x, c.finalX);
        EXPECT_FALSE(movement->isForceMoving());
        EXPECT_EQ(movement->getDirectionForceFlag(), c.keepMoving);
        walker->removeSelf(false, true);
    }
}

TEST_F(ObjectForceMoveTest, ABlockedParameterMoveEndsAtItsExpectedDuration) {
    Object* walker = make(WALKER);
    ObjectMovement* movement = walker->getObjectMovement();
    const engine::Vec2 start = centreOf(walker);
    // 42 px at 4 px a frame: 10.5 frames.
    movement->startForceMoveParam(start, start + engine::Vec2(42, 0), 100, false, false, engine::Vec2::ZERO);
    EXPECT_NEAR(movement->getForceMove()->getExpectedDuration(), 10.5f * kFrame, 1e-6f);
    for (int frame = 0; frame < 10; ++frame) step(walker, true);
    EXPECT_TRUE(movement->isForceMoving());
    step(walker, true);
    EXPECT_FALSE(movement->isForceMoving());
    EXPECT_FALSE(movement->getDirectionForceFlag());

    // The sum of the axis lengths counts with byAxisLength: 12 + 30 = 42.
    movement->startForceMoveParam(start, start + engine::Vec2(12, 30), 50, false, true, engine::Vec2(1, 0));
    EXPECT_NEAR(movement->getForceMove()->getExpectedDuration(), 10.5f * kFrame, 1e-6f);
    EXPECT_FLOAT_EQ(movement->getForceMove()->getMoveSpeedPercent(), 50.0f);
}

TEST_F(ObjectForceMoveTest, TheSpeedEstimateLeavesTheMovementAsItWas) {
    // A walker in the middle of a limited move: the estimate of its speed
    // neither moves it on nor changes its velocity.
    Object* walker = make(WALKER);
    ObjectMovement* movement = walker->getObjectMovement();
    movement->setMoveVelocity(engine::Vec2(3, 0));
    movement->setDistanceMax(100);
    movement->setMovedDistance(5);
    movement->setMoveSideBit(8);
    const engine::Vec2 start = centreOf(walker);
    movement->startForceMoveParam(start, start + engine::Vec2(0, 40), 100, false, false, engine::Vec2::ZERO);
    EXPECT_EQ(movement->getMoveVelocity(), engine::Vec2(3, 0));
    EXPECT_FLOAT_EQ(movement->getMovedDistance(), 5.0f);
    EXPECT_FLOAT_EQ(movement->getDistanceMax(), 100.0f);
    EXPECT_EQ(movement->getMoveSideBit(), 8u);
    EXPECT_EQ(movement->getDirection(), engine::Vec2(0, 1));
    EXPECT_NEAR(movement->getForceMove()->getExpectedDuration(), 10.0f * kFrame, 1e-6f);

    // An object without speed needs no time: its move ends on its first
    // update, and its velocity is left alone.
    Object* still = make(STILL);
    ObjectMovement* stillMovement = still->getObjectMovement();
    stillMovement->setMoveVelocity(engine::Vec2(1, 2));
    const engine::Vec2 from = centreOf(still);
    stillMovement->startForceMoveParam(from, from + engine::Vec2(50, 0), 100, false, false, engine::Vec2::ZERO);
    EXPECT_EQ(stillMovement->getMoveVelocity(), engine::Vec2(1, 2));
    EXPECT_EQ(stillMovement->getForceMove()->getExpectedDuration(), 0.0f);
    EXPECT_TRUE(stillMovement->isForceMoving());
    step(still);
    EXPECT_FALSE(stillMovement->isForceMoving());
}

TEST_F(ObjectForceMoveTest, TimedAndPushPullMovesLandOnTheirTargets) {
    // Gravity does not pull a forced object.
    scene->getGravity()->setGravity(engine::Vec2(0, -1));
    struct Case {
        const char* name;
        bool pushPull;
        std::vector<float> moves;  // x of each frame while the move runs
    };
    const Case cases[] = {
        {"timed: 10 px by 3, the last step shortened", false, {3, 3, 3, 1}},
        {"push-pull: the whole way in one frame", true, {10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* walker = make(WALKER);
        ObjectMovement* movement = walker->getObjectMovement();
        const engine::Vec2 start = centreOf(walker);
        if (c.pushPull)
            movement->startForceMovePushPull(start, start + engine::Vec2(10, 0));
        else
            movement->startForceMoveTime(start, start + engine::Vec2(10, 0), 3, false);
        std::vector<float> moves;
        for (size_t frame = 0; frame < c.moves.size(); ++frame) {
            const engine::Vec2 move = step(walker);
            EXPECT_EQ(move.y, 0.0f);
            moves.push_back(move.x);
        }
        EXPECT_EQ(moves, c.moves);
        EXPECT_EQ(centreOf(walker), start + engine::Vec2(10, 0));
        EXPECT_TRUE(movement->isForceMoving()) << "it ends in the update after it lands";
        step(walker);
        EXPECT_FALSE(movement->isForceMoving());
        walker->removeSelf(false, true);
    }

    // The end finishes the pauses and asks for the snap to tile corners.
    Object* walker = make(WALKER);
    ObjectMovement* movement = walker->getObjectMovement();
    walker->pauseAction(5.0f);
    movement->startForceMoveTime(centreOf(walker), centreOf(walker) + engine::Vec2(0, 6), 6, true);
    step(walker);
    step(walker);
    EXPECT_EQ(walker->getTimerPauseAction()->getState(), zerv::EventTimer::EnumState::End);
    EXPECT_TRUE(walker->getNeedAbsorbToTileCorners());

    // A move of no length ends on its first update.
    movement->startForceMoveTime(centreOf(walker), centreOf(walker), 0, false);
    step(walker);
    EXPECT_FALSE(movement->isForceMoving());
}

TEST_F(ObjectForceMoveTest, AChildFollowsItsParentATenthOfTheWayAFrame) {
    struct Case {
        const char* name;
        int id;
        std::vector<float> moves;  // x of each frame, the parent 100 px right
    };
    const Case cases[] = {
        // The point of the first tick stays the target until the next.
        {"by time", BY_TIME, {10, 9, 8.1f}},
        // 80 px to the point 20 px short of the parent.
        {"by length", BY_LENGTH, {8, 7.2f, 6.48f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* parent = make(STILL, {200, 100});
        Object* child = make(c.id, {100, 100});
        parent->addChildObject(child, engine::Vec2::ZERO, -1);
        std::vector<float> moves;
        for (size_t frame = 0; frame < c.moves.size(); ++frame) {
            child->updateAsChild(kFrame);
            moves.push_back(step(child).x);
        }
        ASSERT_EQ(moves.size(), c.moves.size());
        for (size_t i = 0; i < moves.size(); ++i) EXPECT_NEAR(moves[i], c.moves[i], 1e-3f) << i;
        child->removeSelf(false, true);
        parent->removeSelf(false, true);
    }

    // Within the follow length the child stays.
    Object* parent = make(STILL, {110, 100});
    Object* child = make(BY_LENGTH, {100, 100});
    parent->addChildObject(child, engine::Vec2::ZERO, -1);
    child->updateAsChild(kFrame);
    EXPECT_FALSE(child->getObjectMovement()->isForceMoving());
}

}  // namespace
}  // namespace objecttest
