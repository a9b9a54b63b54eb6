// Tank and car steering and the polar diagonal move, one movement stepped
// at 1/60 s.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ObjectTestSupport.h"
#include "object/ObjectMovement.h"
#include "scene/SceneGravity.h"

namespace objecttest {
namespace {

using zerv::Object;
using zerv::ObjectMovement;

// Drives single objects frame by frame and compares the move and heading that come out with worked
// values. A test makes an object, gives it a heading, feeds an input direction through step() and
// reads the resulting move. Vehicles read the input as steering, y for forward or backward and x
// for turning, while the polar object moves along its set direction. Speed is kept in the
// movement's velocity list between frames, so the order and number of steps matter, and an empty
// list means the vehicle is at rest.
enum SteeringIds : int {
    POLAR = 1,       // normal move 4 / 4 with the polar diagonal
    TANK = 2,        // forward 4, backward 2, turns 10 degrees a frame
    CAR = 3,         // as TANK, a car
    ACCEL_TANK = 4,  // accelerates by 1 to 4 forward and 2 backward, turns 2 degrees a frame
};

// The speeds of 100 in the actions leave the objects' own figures unscaled, so a forwardMove of 4
// gives a move of 4 per frame and a leftTurn of 10 gives 10 degrees.
const char* const kSteeringProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "objectList": [
    {"id": 1, "name": "Polar", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "horizontalMove": 4, "verticalMove": 4, "diagonalMoveWithPolar": true,
     "actionList": [{"id": 1, "name": "Walk", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 2, "name": "Tank", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "moveType": 1, "forwardMove": 4, "backwardMove": 2, "leftTurn": 10, "rightTurn": 10,
     "actionList": [{"id": 1, "name": "Drive", "moveSpeed": 100, "upDownMoveSpeed": 100, "turnSpeed": 100}]},
    {"id": 3, "name": "Car", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "moveType": 2, "forwardMove": 4, "backwardMove": 2, "leftTurn": 10, "rightTurn": 10,
     "actionList": [{"id": 1, "name": "Drive", "moveSpeed": 100, "upDownMoveSpeed": 100, "turnSpeed": 100}]},
    {"id": 4, "name": "AccelTank", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "moveType": 1, "tankAccelMove": true, "forwardAccel": 1, "forwardMaxMove": 4, "forwardDecel": 1,
     "backwardAccel": 1, "backwardMaxMove": 2, "backwardDecel": 1, "leftTurn": 2, "rightTurn": 2,
     "actionList": [{"id": 1, "name": "Drive", "moveSpeed": 100, "upDownMoveSpeed": 100, "turnSpeed": 100}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

class ObjectSteeringTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kSteeringProject; }

    // A fatal failure in the base SetUp only returns from that function, so it is checked before
    // the scene is used. Gravity is switched off because it would add to the vertical moves that
    // the tests compare.
    void SetUp() override {
        ObjectFixture::SetUp();
        if (HasFatalFailure()) return;
        scene->getGravity()->setGravity(engine::Vec2::ZERO);
    }

    // A steered object heading up (engine orientation).
    Object* vehicle(int id) {
        Object* object = make(id);
        object->getObjectMovement()->setDirection(engine::Vec2(0, 1));
        return object;
    }

    // Advances one frame and returns the move of that frame, not a position. For a vehicle (0, 1)
    // drives forward, (0, -1) backward, (1, 0) only turns right, and (1, 1) drives and turns at
    // once.
    static engine::Vec2 step(Object* object, const engine::Vec2& input) {
        ObjectMovement* movement = object->getObjectMovement();
        movement->setInputDirection(input);
        movement->update(kFrame);
        return engine::Vec2(movement->getMoveX(), movement->getMoveY());
    }
};

TEST_F(ObjectSteeringTest, ACarAtRestDoesNotTurnATankDoes) {
    struct Case {
        int id;
        engine::Vec2 heading;  // after one frame of right-turn input at rest
    };
    // Turning right by 10 degrees from straight up gives (sin 10, cos 10), about (0.174, 0.985).
    // Sine belongs to x because the angle is measured from the y axis.
    const float s = std::sin(10.0f * 3.14159265f / 180.0f);
    const float c = std::cos(10.0f * 3.14159265f / 180.0f);
    for (const Case& k : {Case{TANK, {s, c}}, Case{CAR, {0, 1}}}) {
        SCOPED_TRACE(k.id);
        Object* object = vehicle(k.id);
        EXPECT_EQ(step(object, engine::Vec2(1, 0)), engine::Vec2::ZERO) << "turning alone does not move";
        const engine::Vec2 heading = object->getObjectMovement()->getDirection();
        EXPECT_NEAR(heading.x, k.heading.x, 1e-5f);
        EXPECT_NEAR(heading.y, k.heading.y, 1e-5f);
        object->removeSelf(false, true);
    }

    // A rolling car turns, and carries its speed along its new heading.
    Object* car = vehicle(CAR);
    // Without tankAccelMove the full speed of 4 is there in the first frame. This step also gets
    // the car rolling, which the turn in the next one depends on.
    EXPECT_EQ(step(car, engine::Vec2(0, 1)), engine::Vec2(0, 4));
    step(car, engine::Vec2(1, 1));
    EXPECT_NEAR(car->getObjectMovement()->getDirection().x, s, 1e-5f);
    // Released, the whole speed goes in one frame.
    step(car, engine::Vec2(0, 1));
    EXPECT_EQ(step(car, engine::Vec2::ZERO), engine::Vec2::ZERO);
    // A part left in the list would go on moving the car in later frames, even though this frame's
    // move was zero.
    EXPECT_TRUE(car->getObjectMovement()->getMoveVelocityList().empty());
}

// Speed is built from parts laid down along the heading of their frame. While the tank turns,
// these parts point in slightly different directions, so the test watches the length of their sum
// as well as the total of their lengths.
TEST_F(ObjectSteeringTest, ATurningTankKeepsItsSpeedWithinTheMaximum) {
    Object* tank = vehicle(ACCEL_TANK);
    ObjectMovement* movement = tank->getObjectMovement();
    std::vector<float> ramp;
    // The forward acceleration adds 1 a frame until the maximum of 4. These whole numbers are
    // exact as floats, so the ramp can be compared without a tolerance.
    for (int frame = 0; frame < 6; ++frame) ramp.push_back(step(tank, engine::Vec2(0, 1)).y);
    EXPECT_EQ(ramp, (std::vector<float>{1, 2, 3, 4, 4, 4}));

    // Forward and right for 45 frames: a quarter turn at 2 degrees a frame.
    float slowest = 4.0f;
    // The two start values sit at the opposite ends of the range, so the first measured speed
    // replaces them or confirms them.
    float fastest = 0.0f;
    for (int frame = 0; frame < 45; ++frame) {
        const float speed = step(tank, engine::Vec2(1, 1)).length();
        slowest = std::min(slowest, speed);
        fastest = std::max(fastest, speed);
    }
    EXPECT_LE(fastest, 4.0f + 1e-4f);
    EXPECT_GT(slowest, 3.8f) << "the old heading gives way to the new one without a loss of speed";
    float forward = 0.0f;
    float backward = 0.0f;
    // This adds up the lengths of the parts, regardless of their slightly different directions. It
    // therefore stays at 4 where the move itself may be a little shorter.
    movement->calcForwardBackwardMoveLength(forward, backward);
    EXPECT_NEAR(forward, 4.0f, 1e-4f);

    // Straight on, the velocity settles on the new heading (right).
    engine::Vec2 move;
    // The turn took the heading from (0, 1) to (1, 0). With an acceleration of 1 and a maximum of
    // 4, ten frames are ample to replace the parts laid down during the turn.
    for (int frame = 0; frame < 10; ++frame) move = step(tank, engine::Vec2(0, 1));
    EXPECT_NEAR(move.x, 4.0f, 1e-3f);
    EXPECT_NEAR(move.y, 0.0f, 1e-3f);
}

TEST_F(ObjectSteeringTest, ReversingFirstCancelsTheForwardParts) {
    Object* tank = vehicle(ACCEL_TANK);
    ObjectMovement* movement = tank->getObjectMovement();
    // Five frames are one more than the ramp to 4 needs, so reversing starts from full forward
    // speed.
    for (int frame = 0; frame < 5; ++frame) step(tank, engine::Vec2(0, 1));

    // The backward acceleration of 1 takes 1 off the forward parts and
    // adds a backward part of 1.
    EXPECT_FLOAT_EQ(step(tank, engine::Vec2(0, -1)).y, 2.0f);
    float forward = 0.0f;
    float backward = 0.0f;
    movement->calcForwardBackwardMoveLength(forward, backward);
    EXPECT_FLOAT_EQ(forward, 3.0f);
    EXPECT_FLOAT_EQ(backward, 1.0f);

    // It ends at the backward maximum.
    std::vector<float> reverse;
    // At 1 a frame the remaining forward 3 is used up in three frames, so six leave time to settle
    // at -2. The check on each value makes sure the limit is not overshot on the way.
    for (int frame = 0; frame < 6; ++frame) reverse.push_back(step(tank, engine::Vec2(0, -1)).y);
    EXPECT_FLOAT_EQ(reverse.back(), -2.0f);
    for (float y : reverse) EXPECT_GE(y, -2.0f);

    // Released, the braking of 1 a frame brings it to rest.
    std::vector<float> braking;
    for (int frame = 0; frame < 3; ++frame) braking.push_back(step(tank, engine::Vec2::ZERO).y);
    // The third frame shows that braking stops at zero instead of running on into a forward move.
    EXPECT_EQ(braking, (std::vector<float>{-1, 0, 0}));
    EXPECT_TRUE(movement->getMoveVelocityList().empty());
}

TEST_F(ObjectSteeringTest, ThePolarDiagonalMovesAlongTheEllipse) {
    struct Case {
        engine::Vec2 direction;
        engine::Vec2 move;
    };
    // With 4 on both axes the ellipse is a circle of radius 4, so a diagonal move is about (2.83,
    // 2.83). Applying both speeds in full would give (4, 4), a length of about 5.66.
    const float d = 4.0f * std::sqrt(0.5f);
    const Case cases[] = {{{1, 1}, {d, d}}, {{-1, 1}, {-d, d}}, {{1, 0}, {4, 0}}, {{0, -1}, {0, -4}}};
    Object* polar = make(POLAR);
    for (const Case& c : cases) {
        polar->getObjectMovement()->setDirection(c.direction);
        // The input is zero on purpose: this object is moved by the direction set just before. The
        // call after the loop shows that (0.5, 0.5) does not count as a diagonal, although it
        // points the same way as (1, 1).
        const engine::Vec2 move = step(polar, engine::Vec2::ZERO);
        EXPECT_NEAR(move.x, c.move.x, 1e-5f) << c.direction.x << "," << c.direction.y;
        EXPECT_NEAR(move.y, c.move.y, 1e-5f) << c.direction.x << "," << c.direction.y;
    }
    // Other directions pass unchanged.
    EXPECT_EQ(ObjectMovement::calcDiagonalMoveWithPolar(engine::Vec2(3, 5), engine::Vec2(0.5f, 0.5f)),
              engine::Vec2(3, 5));
}

}  // namespace
}  // namespace objecttest
