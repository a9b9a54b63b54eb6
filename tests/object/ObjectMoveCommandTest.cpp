// The object move and push-pull commands and the direction moves, run by
// an owner's action on the objects of a small scene.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>

#include "ObjectTestSupport.h"
#include "data/ObjectCommandData.h"
#include "object/ObjectAction.h"
#include "object/ObjectMovement.h"
#include "object/ObjectVisible.h"
#include "scene/SceneGravity.h"

namespace objecttest {
namespace {

using zerv::Object;
using zerv::ObjectAction;
using zerv::ObjectMovement;

// Object ids from the project text below, which must be kept in step with it. The enum is unscoped
// so that the values pass straight to make() as ints.
enum CommandIds : int {
    OWNER = 1,   // runs the commands; normal move 4 / 4
    CRATE = 2,   // the target; normal move 4 / 4
    TANK = 3,    // a tank owner
    PUSHER = 4,  // pushes once when its action starts
};

const char* const kCommandProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "objectList": [
    {"id": 1, "name": "Owner", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "horizontalMove": 4, "verticalMove": 4,
     "actionList": [{"id": 1, "name": "Act", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 2, "name": "Crate", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "horizontalMove": 4, "verticalMove": 4,
     "actionList": [{"id": 1, "name": "Idle", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 3, "name": "Tank", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "moveType": 1, "forwardMove": 4, "backwardMove": 2,
     "actionList": [{"id": 1, "name": "Drive", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 4, "name": "Pusher", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Push", "objCommandList": [
       {"id": 1, "commandType": 5, "objectPushPull": {"angle": 90, "rectangle": true, "rectangleDistance": 200,
        "rectangleHeight": 100, "effectDirection": 90, "effectValue": 60, "oneTimeEffect": true,
        "targettingType": 0, "targetObjectGroup": 1}}]}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "scenePartList": []}
  ]
})";

// Builds one command from its type number and the member that holds its settings. The two must
// belong together, such as 4 with "objectMove" or 5 with "objectPushPull". The fields are bare
// JSON pairs without braces.
engine::RefPtr<zerv::data::ObjectCommandData> command(int kind, const char* key, const std::string& fields) {
    const std::string json = "{\"id\": 1, \"commandType\": " + std::to_string(kind) + ", \"" + key + "\": {" +
                             fields + "}}";
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and so do not
    // compile in a function that returns one.
    EXPECT_FALSE(doc.HasParseError()) << json;
    return zerv::data::ObjectCommandData::create(doc);
}

// Targets the crates by object id, every instance.
const std::string kCrates = "\"targettingType\": 1, \"targetObjectId\": 2, \"targetQualifierId\": -2";

// Fixture for the move commands. A test makes an owner and often a crate, runs a command on the
// owner's current action, and then reads the state it left in the target's movement or advances
// the target with step(). Commands set up a movement, and the position changes in the updates that
// follow.
class ObjectMoveCommandTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kCommandProject; }

    void SetUp() override {
        ObjectFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the next line would still use the scene.
        if (HasFatalFailure()) return;
        // Without gravity, any displacement comes from the command under test, which lets the
        // tests compare the other axis exactly.
        scene->getGravity()->setGravity(engine::Vec2::ZERO);
    }

    // Centre in engine coordinates, where y points up, the same system as the start and end of a
    // forced move. On the 480 px high scene, y 100 becomes 380.
    static engine::Vec2 centreOf(const Object* object) {
        return zerv::Scene::getPositionCocos2dFromScene(object->getCenterPosition(), object->getSceneData());
    }
    static ObjectMovement::ForceMove* forceMoveOf(const Object* object) {
        return object->getObjectMovement()->getForceMove();
    }
    // One frame for a single object, without the layer. The update works out this frame's move,
    // and the position changes when that move is added here.
    static void step(Object* object) {
        ObjectMovement* movement = object->getObjectMovement();
        movement->update(kFrame);
        object->addPosition(engine::Vec2(movement->getMoveX(), movement->getMoveY()));
    }
};

// Durations count 300 to the second. Angle 90 points right, so 200 px lead from x 150 to 350 in 60
// frames. Scene y 40 is engine y 440, which is 60 px in half a second, or 2 px a frame. Towards
// the owner, the target is 100 plus the adjustment of 10, leaving 40 px. Centre id -1 starts no
// move, while a centre object that cannot be found starts one that ends where it began.
TEST_F(ObjectMoveCommandTest, MoveTypesSetTheTargetPointAndStep) {
    struct Case {
        const char* name;
        std::string fields;
        // Whether a forced move becomes active. When false, end and step are not looked at.
        bool moves;
        engine::Vec2 end;  // engine coordinates
        // Expected pixels per frame at 60 frames a second.
        float step;
    };
    // The owner's centre is (100, 380) and the crate's (150, 380) in engine
    // coordinates.
    const Case cases[] = {
        {"by angle 90 and 200 px in 300/300 s", "\"moveType\": 0, \"angle\": 90, \"moveDistance\": 200, "
                                               "\"moveDuration300\": 300",
         true, {350, 380}, 200.0f / 60.0f},
        {"to a scene position", "\"moveType\": 1, \"posX\": 150, \"posY\": 40, \"moveDuration300\": 150", true,
         {150, 440}, 60.0f / 0.5f / 60.0f},
        {"towards the owner, adjusted", "\"moveType\": 2, \"centerObjectId\": -2, \"centerAdjustX\": 10, "
                                        "\"moveDuration300\": 300",
         true, {110, 380}, 40.0f / 60.0f},
        {"centre object -1 moves nothing", "\"moveType\": 2, \"centerObjectId\": -1, \"moveDuration300\": 300",
         false, {}, 0},
        {"a missing centre object gives a move of no length",
         "\"moveType\": 2, \"centerObjectId\": 9, \"centerQualifierId\": -1, \"moveDuration300\": 300", true,
         {150, 380}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* owner = make(OWNER, {100, 100});
        Object* crate = make(CRATE, {150, 100});
        const auto move = command(4, "objectMove", c.fields + ", \"dispWhileMoving\": true, " + kCrates);
        owner->getCurrentObjectAction()->execActionObjectMove(move.get());
        ObjectMovement::ForceMove* forceMove = forceMoveOf(crate);
        EXPECT_EQ(forceMove->getActive(), c.moves);
        if (c.moves) {
            EXPECT_EQ(forceMove->getKind(), ObjectMovement::ForceMove::Time);
            EXPECT_EQ(forceMove->getStartPos(), engine::Vec2(150, 380));
            EXPECT_NEAR(forceMove->getEndPos().x, c.end.x, 1e-3f);
            EXPECT_NEAR(forceMove->getEndPos().y, c.end.y, 1e-3f);
            EXPECT_NEAR(forceMove->getStep(), c.step, 1e-4f);
        }
        // The owner is in the crate's group, but the command targets by object id and so leaves it
        // alone.
        EXPECT_FALSE(forceMoveOf(owner)->getActive());
        owner->removeSelf(false, true);
        // The command targets every instance of the crate, so one left over from this case would
        // be a target in the next.
        crate->removeSelf(false, true);
    }
}

// A duration of zero must not turn into a division by zero or a move that never ends. Angle 0
// points up, so the crate goes from y 380 to 410 in the first update, and by the second the move
// is over.
TEST_F(ObjectMoveCommandTest, AMoveOfNoTimeLandsInOneUpdate) {
    Object* owner = make(OWNER, {100, 100});
    Object* crate = make(CRATE, {150, 100});
    const auto move = command(4, "objectMove",
                              "\"moveType\": 0, \"angle\": 0, \"moveDistance\": 30, \"moveDuration300\": 0, "
                              "\"dispWhileMoving\": true, " +
                                  kCrates);
    owner->getCurrentObjectAction()->execActionObjectMove(move.get());
    step(crate);
    EXPECT_EQ(centreOf(crate), engine::Vec2(150, 410));
    step(crate);
    EXPECT_FALSE(forceMoveOf(crate)->getActive());
}

// One command with its side effects on the target. Scene y 140 is engine y 340, so the crate has
// 40 px to go, and at 100 percent of its own 4 px a frame that takes 10 frames. The pause of its
// action is expected to last just as long as the move.
TEST_F(ObjectMoveCommandTest, FitDirectionHidingAndPausesWhileMoving) {
    Object* owner = make(OWNER, {100, 100});
    Object* crate = make(CRATE, {150, 100});
    // Straight down (y down in the scene) with the crate's own speed: 40 px
    // at 4 px a frame.
    const auto move = command(4, "objectMove",
                              "\"moveType\": 1, \"posX\": 150, \"posY\": 140, \"useObjectParameter\": true, "
                              "\"changeMoveSpeed\": 100, \"fitDispDirToMoveDir\": true, \"dispWhileMoving\": false, "
                              "\"stopAnimWhileMoving\": true, " +
                                  kCrates);
    owner->getCurrentObjectAction()->execActionObjectMove(move.get());
    // Directions follow the number pad: 2 is down, 4 left, 6 right and 9 up and right.
    EXPECT_EQ(crate->getMoveDirection(), 2);
    ObjectMovement::ForceMove* forceMove = forceMoveOf(crate);
    // The speed comes from the object's own move values, so the move is of the Param kind and its
    // duration is derived from the distance instead of being given.
    EXPECT_EQ(forceMove->getKind(), ObjectMovement::ForceMove::Param);
    EXPECT_NEAR(forceMove->getExpectedDuration(), 10.0f * kFrame, 1e-6f);
    // The crate's own action is ignored while its pause timer runs.
    EXPECT_TRUE(crate->getCurrentObjectAction()->getIgnored());
    EXPECT_NEAR(crate->getTimerPauseAction()->getDuration(), 10.0f * kFrame, 1e-6f);
    zerv::ObjectVisible::VisibleTimer* hidden = crate->getObjectVisible()->getVisibleTimer();
    EXPECT_TRUE(hidden->isProcessing());
    // The timer holds the value false while it runs, which means hidden.
    EXPECT_FALSE(hidden->getValue());
    EXPECT_FALSE(crate->getTimerPauseAnimation()->isProcessing()) << "no base player, no motion to pause";

    for (int frame = 0; frame < 10; ++frame) step(crate);
    EXPECT_NEAR(centreOf(crate).y, 340.0f, 1e-4f);
    // The tenth step reaches the target, and one more update is run before the move is expected to
    // be inactive.
    step(crate);
    EXPECT_FALSE(forceMove->getActive());
}

// The effect falls in a straight line from the near to the far value. At 50 of 200 px that is 100
// - 100 * 50 / 200 = 75 percent of the effect value 100, so 75 px, for the rectangle and the fan
// alike. A range of length zero has no such ratio and takes the near value. At 50 px the crate is
// outside a range of 40 and stays put.
TEST_F(ObjectMoveCommandTest, PushPullScalesByDistanceAndSparesTheOwner) {
    struct Case {
        const char* name;
        std::string range;
        // Scene x. The owner stands at 100, so 150 means a distance of 50 and 100 the same spot.
        float crateX;  // scene
        bool oneTime;
        // Pixels the crate moves along x in a single step.
        float pushed;
    };
    const Case cases[] = {
        {"near 100, far 0 over 200 px at 50 px", "\"rectangle\": true, \"rectangleDistance\": 200", 150, false,
         75},
        {"a fan of 200 px, one time", "\"rectangle\": false, \"circleDistance\": 200, \"arcAngle\": 90", 150, true,
         75},
        {"a range of no length takes the near value", "\"rectangle\": true, \"rectangleDistance\": 0", 100, true,
         100},
        {"out of range", "\"rectangle\": true, \"rectangleDistance\": 40", 150, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* owner = make(OWNER, {100, 100});
        Object* crate = make(CRATE, {c.crateX, 100});
        const std::string fields = "\"angle\": 90, \"rectangleHeight\": 100, " + c.range +
                                   ", \"effectDirection\": 90, \"effectValue\": 100, \"distanceEffect\": true, "
                                   "\"nearValue\": 100, \"farValue\": 0, \"oneTimeEffect\": " +
                                   (c.oneTime ? "true" : "false") +
                                   ", \"targettingType\": 0, \"targetObjectGroup\": 1";
        const auto push = command(5, "objectPushPull", fields);
        // A lasting push returns true and a one-time push false, whether or not a target was in
        // range.
        EXPECT_EQ(owner->getCurrentObjectAction()->execActionObjectPushPull(push.get()), !c.oneTime);
        // The owner is in the targeted group 1 itself, so being the owner is what spares it, not
        // the filter.
        EXPECT_FALSE(forceMoveOf(owner)->getActive()) << "the owner is never pushed";
        // Taken after the command and before the step, so the difference is what one update
        // applies.
        const engine::Vec2 start = centreOf(crate);
        step(crate);
        EXPECT_NEAR(centreOf(crate).x - start.x, c.pushed, 1e-3f);
        EXPECT_EQ(centreOf(crate).y, start.y);
        owner->removeSelf(false, true);
        crate->removeSelf(false, true);
    }
}

// Covers three commands that move their own owner: by an angle, by tank-style forward and turn
// input, and by the direction it faces.
TEST_F(ObjectMoveCommandTest, DirectionMovesSteerTheOwner) {
    // Direction 45 keeping the display on an owner already moving in 9
    // does not replay its action; from 6 it does.
    for (const int moving : {9, 6}) {
        SCOPED_TRACE(moving);
        Object* owner = make(OWNER, {100, 100});
        // Set before the command, which compares it with the new direction to decide on a replay.
        owner->setMoveDirection(moving);
        const auto move = command(38, "directionMove", "\"direction\": 45, \"directionId\": -2");
        owner->getCurrentObjectAction()->execActionDirectionMove(move.get());
        EXPECT_EQ(owner->getPlayActionResult(), moving == 9 ? 0 : 1);
        EXPECT_EQ(owner->getMoveDirection(), 9);
        ObjectMovement* movement = owner->getObjectMovement();
        EXPECT_TRUE(movement->getDirectionLock());
        // The command gives no distance, and the maximum then stands at -1.
        EXPECT_FLOAT_EQ(movement->getDistanceMax(), -1.0f);
        // Angle 45 is up and right, so both parts of the vector are positive, in line with
        // direction 9.
        EXPECT_GT(movement->getDirection().x, 0.0f);
        EXPECT_GT(movement->getDirection().y, 0.0f);
        owner->removeSelf(false, true);
    }

    // Forth/back 2 with turn 1 gives input 1 to a tank, and nothing to a
    // normal mover.
    for (const int id : {TANK, OWNER}) {
        SCOPED_TRACE(id);
        Object* owner = make(id, {100, 100});
        const auto forthBack =
            command(39, "forthBackMoveTurn", "\"moveType\": 2, \"turnType\": 1, \"directionId\": -2");
        owner->getCurrentObjectAction()->execActionForthBackMoveTurn(forthBack.get());
        ObjectMovement* movement = owner->getObjectMovement();
        if (id == TANK) {
            EXPECT_EQ(owner->getInputDirectionId(), 1);
            // Input 1 is down and left on the number pad, hence negative in both parts.
            EXPECT_EQ(movement->getInputDirection(), engine::Vec2(-1, -1));
        } else {
            EXPECT_NE(owner->getInputDirectionId(), 1);
            // For a mover that is not a tank the command must leave no forced input behind.
            EXPECT_FALSE(movement->isInputDirectionForceFlag());
        }
        owner->removeSelf(false, true);
    }

    // The reverse of facing 6 moves towards 4 for 8 px.
    Object* owner = make(OWNER, {100, 100});
    // The command reads the facing, so it has to be set first.
    owner->setDispDirection(6);
    const auto displayMove =
        command(54, "displayDirectionMove", "\"moveDistance\": 8, \"reverse\": true, \"distanceOverride\": true");
    owner->getCurrentObjectAction()->execActionDisplayDirectionMove(displayMove.get());
    // The move runs without an input direction, which -1 stands for.
    EXPECT_EQ(owner->getInputDirectionId(), -1);
    const engine::Vec2 start = centreOf(owner);
    // At 4 px a frame the 8 px are done after two frames. The other two show that the owner stops
    // there.
    for (int frame = 0; frame < 4; ++frame) step(owner);
    EXPECT_EQ(centreOf(owner), start + engine::Vec2(-8, 0));
}

// Here the command is not called directly. The pusher's own action runs it during the layer's
// updates, and the layer applies the moves too, so step() is not used. The crate is 50 px away
// within a range of 200, and without a distance effect it gets the full 60 px.
TEST_F(ObjectMoveCommandTest, APushCommandInTheScenePushesTheTargetAway) {
    // Made before the pusher, so it is already in the layer when the single push goes out.
    Object* crate = make(CRATE, {150, 100});
    Object* pusher = make(PUSHER, {100, 100});
    ASSERT_NE(pusher, nullptr);
    const engine::Vec2 start = crate->getPosition();
    // More frames than the push needs. A push repeated on each frame would carry the crate beyond
    // 60 px.
    for (int frame = 0; frame < 3; ++frame) {
        layer->update(kFrame);
        layer->lateUpdate(kFrame);
    }
    EXPECT_NEAR(crate->getPosition().x - start.x, 60.0f, 1e-3f);
    EXPECT_EQ(crate->getPosition().y, start.y);
    // The pusher is in group 0 and the command targets group 1, so it has to stay exactly where it
    // was made.
    EXPECT_EQ(pusher->getPosition(), engine::Vec2(100, 100));
}

}  // namespace
}  // namespace objecttest
