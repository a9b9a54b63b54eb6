// Movement, jump, gravity, water, player keys and the wall correction of
// one object stepped at 1/60 s.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <functional>
#include <string>
#include <vector>

#include "../input/ControllerTestSupport.h"
#include "ObjectTestSupport.h"
#include "animation/Player.h"
#include "app/ThreadManager.h"
#include "data/Helpers.h"
#include "data/InputMapping.h"
#include "data/InputMappingData.h"
#include "input/InputDataRaw.h"
#include "object/ObjectMovement.h"
#include "scene/SceneGravity.h"
#include "scene/SceneWater.h"

namespace objecttest {
namespace {

using zerv::Object;
using zerv::ObjectMovement;
using V = EnumObjectSystemVariable;

// The values are the object ids used in the kMovementProject text below, and the tests pass them
// to make(), so an id changed here has to change there too.
enum MovementIds : int {
    WALKER = 1,  // group 1, no animation, HorizontalMove 4
    RACER = 2,   // group 1, no animation, acceleration 1 / max 5 / decel 0.5
    FALLER = 3,  // group 1, no animation, fall speed limited to 8
    HERO = 4,    // player group, animated, keys, actions Stand 1 and Jump 2
    CEILING = 5, // as HERO, falls when it hits a ceiling
};

// Only Hero and Ceiling name an animation, whose one motion carries a 16 by 8 wall area. Racer has
// no horizontalMove and takes its speed from the acceleration values instead. The expected numbers
// in the tests are worked out from these settings, for example 4 px a frame for Walker and a jump
// speed of 10 for Hero, so changing a value here changes the expectations.
const char* const kMovementProject = R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 640, "screenHeight": 480, "tileWidth": 32, "tileHeight": 16,
  "animationList": [
    {"id": 10, "name": "hero", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "stand", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
         {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 8, "valid": true}]}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Walker", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "horizontalMove": 4, "verticalMove": 4, "gravity": 100,
     "actionList": [{"id": 1, "name": "Walk", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 2, "name": "Racer", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "normalAccelMove": true, "horizontalAccel": 1, "horizontalMaxMove": 5, "horizontalDecel": 0.5,
     "actionList": [{"id": 1, "name": "Run", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 3, "name": "Faller", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "gravity": 100, "limitFalldownAmount": true, "maxFalldownAmount": 8,
     "actionList": [{"id": 1, "name": "Fall", "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 4, "name": "Hero", "folder": false, "group": 0, "operatable": true, "appearCondition": 1,
     "animationId": 10, "initialActionId": 1, "gravity": 100, "jumpInitialSpeed": 10, "horizontalMove": 4,
     "verticalMove": 4, "upMoveKeyId": 9, "downMoveKeyId": 10, "leftMoveKeyId": 11, "rightMoveKeyId": 12,
     "movableWhenJumping": true, "fallOnCollideWithWall": false,
     "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1, "moveSpeed": 100, "upDownMoveSpeed": 100},
                    {"id": 2, "name": "Jump", "animMotionId": 1, "jumpable": true, "jumpSpeed": 100,
                     "moveSpeed": 100, "upDownMoveSpeed": 100},
                    {"id": 3, "name": "Keep", "animMotionId": 1, "keepDirection": true, "moveSpeed": 100}]},
    {"id": 5, "name": "Ceiling", "folder": false, "group": 1, "appearCondition": 1,
     "animationId": 10, "initialActionId": 1, "gravity": 100, "jumpInitialSpeed": 10,
     "fallOnCollideWithWall": true,
     "actionList": [{"id": 1, "name": "Stand", "animMotionId": 1},
                    {"id": 2, "name": "Jump", "animMotionId": 1, "jumpable": true, "jumpSpeed": 100}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "layer1": {"name": "front", "tile": {}}, "layer2": {"name": "back", "tile": {}}, "scenePartList": []}
  ]
})";

// The wall solver's answers, set by the test: the tile bits it reports
// and the objects it meets on each side.
class ScriptedWalls : public zerv::ObjectCollision {
public:
    // The constructor is private, so this is the only way to get an instance. The result is null
    // when init() rejects the object.
    static engine::RefPtr<ScriptedWalls> create(Object* object) {
        engine::RefPtr<ScriptedWalls> walls(new ScriptedWalls());
        return walls->init(object) ? walls : nullptr;
    }
    // Replaces the real solver for one object: the position and lock arguments are ignored and the
    // outputs are filled from the fields below. The two hit-tile vectors and the bool output are
    // left as the caller passed them.
    void updateWall(zerv::LockObjList&, float, float, float& moveX, float& moveY, int& tileWallBit,
                    std::vector<HitTileWall>&, std::vector<HitTileWall>&, int& slopeBit, ObjectPointerList* left,
                    ObjectPointerList* right, ObjectPointerList* up, ObjectPointerList* down, bool&,
                    engine::Vec2& returnedPosition) override {
        // The incoming move is overwritten, not added to, so what the caller gets back is exactly
        // the scripted correction.
        moveX = correction.x;
        moveY = correction.y;
        tileWallBit = tileBits;
        slopeBit = 0;
        returnedPosition = engine::Vec2::ZERO;
        ObjectPointerList* lists[] = {left, right, up, down};
        for (int side = 0; side < 4; ++side) {
            // A side whose list is null is skipped, whatever the test scripted for it.
            if (!lists[side]) continue;
            // Emptying the list first makes each pass report only the present contacts. Without
            // it, a neighbour that the test has taken out of sides would still be reported.
            lists[side]->clear();
            for (Object* object : sides[side]) lists[side]->add(object);
        }
    }

    // Bit 1 is a contact above, 2 on the left, 4 on the right and 8 below. This order differs from
    // the index order of sides, where down is index 3 but bit 8.
    int tileBits = 0;
    engine::Vec2 correction;
    // These are plain pointers that keep no object alive, so a test has to empty a side before the
    // object in it is destroyed and another wall pass runs.
    std::vector<Object*> sides[4];  // left, right, up, down

private:
    ScriptedWalls() = default;
};

// Base of the tests here: a scene with gravity 1 downwards, no water and four keyboard keys mapped
// to the move directions. Tests that need another gravity or water level set it themselves.
class ObjectMovementTest : public ObjectFixture {
protected:
    const char* projectText() const override { return kMovementProject; }

    void SetUp() override {
        ObjectFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the lines below would go on with a scene that may not exist.
        if (HasFatalFailure()) return;
        setGravity(engine::Vec2(0, -1));
        scene->getWater()->setWater(0);
        using controllertest::pcKey;
        input = InputManager::getInstance();
        // In each row the first number is the mapping id and the third its custom input on the
        // pad. The second, 9 to 12, is the id that Hero names as its up, down, left or right move
        // key, so both tables have to agree.
        ASSERT_TRUE(input->init(controllertest::mapping({{8, 9, 108, -1, -1, pcKey(CODE_UP)},
                                                         {9, 10, 109, -1, -1, pcKey(CODE_DOWN)},
                                                         {10, 11, 110, -1, -1, pcKey(CODE_LEFT)},
                                                         {11, 12, 111, -1, -1, pcKey(CODE_RIGHT)}})
                                    .get()));
    }

    void setGravity(const engine::Vec2& gravity) { scene->getGravity()->setGravity(gravity); }

    // Holds exactly these keys (internal codes) from this frame on.
    void hold(const std::vector<int>& codes) {
        // Releases come before presses, so hold({CODE_LEFT}) after hold({CODE_RIGHT}) leaves only
        // left down, and hold({}) lets go of all four.
        for (int code : {CODE_UP, CODE_DOWN, CODE_LEFT, CODE_RIGHT}) {
            if (std::find(codes.begin(), codes.end(), code) == codes.end())
                input->getInputDataRaw()->registerKeyReleased(code, 0);
        }
        for (int code : codes) input->getInputDataRaw()->registerKeyPressed(code, 0);
        // The calls above only record raw events. This update has to run before an object asks for
        // its keys.
        input->update(kFrame);
    }

    // The movement stepped one frame at the time scale; its move.
    static engine::Vec2 step(Object* object, float timeScale = 1.0f) {
        // Calls the movement alone, not the object's whole update, so no wall pass follows and the
        // returned move is the one before any correction. The time scale is set anew on each call
        // and falls back to 1 when the argument is left out.
        object->setTimeScale(timeScale);
        ObjectMovement* movement = object->getObjectMovement();
        movement->update(kFrame);
        return engine::Vec2(movement->getMoveX(), movement->getMoveY());
    }

    static void setVariable(Object* object, V id, double value) { variable(object, id)->setValue(value); }

    static constexpr int CODE_UP = 115, CODE_DOWN = 116, CODE_LEFT = 10, CODE_RIGHT = 117;
    InputManager* input = nullptr;
};

// --- the frame's move ----------------------------------------------------------------------------------

TEST_F(ObjectMovementTest, TheHorizontalMoveFollowsSpeedTimeScaleAndWater) {
    struct Case {
        const char* name;
        float timeScale;
        float water;
        float expectedX;
        float expectedGravityY;
    };
    // The move scales once with time, 4 * 0.5 = 2, and gravity twice, -1 * 0.5 * 0.5 = -0.25.
    // Gravity changes a speed that is itself scaled, so the square keeps the path of a fall the
    // same shape at any time scale.
    const Case cases[] = {
        {"normal", 1.0f, 0.0f, 4.0f, -1.0f},
        {"half time: half the speed, a quarter of the gravity", 0.5f, 0.0f, 2.0f, -0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* walker = make(WALKER);
        walker->getObjectMovement()->setDirection(engine::Vec2(1, 0));
        // Three equal frames show that a plain horizontal move has its full speed at once and does
        // not build up, unlike the acceleration move of the racer.
        for (int frame = 0; frame < 3; ++frame) EXPECT_FLOAT_EQ(step(walker, c.timeScale).x, c.expectedX);
        EXPECT_FLOAT_EQ(walker->getObjectMovement()->getGravity().y, c.expectedGravityY);
        walker->removeSelf(false, true);
    }

    // Water slows the vertical part by its percent and never turns it round.
    struct WaterCase {
        float water;
        float factor;
    };
    Object* walker = make(WALKER);
    // The factor is 1 minus the percent, held between 0 and 1: 50 gives 0.5, 150 gives 0 and not
    // -0.5, and -10 gives 1 and not 1.1, so negative water does not speed anything up.
    for (const WaterCase& c : {WaterCase{0, 1}, WaterCase{-10, 1}, WaterCase{50, 0.5f}, WaterCase{150, 0}}) {
        scene->getWater()->setWater(c.water);
        EXPECT_FLOAT_EQ(walker->getObjectMovement()->water(), c.factor) << c.water;
    }
}

TEST_F(ObjectMovementTest, AccelerationRampsToTheMaximumAndBrakesBySlip) {
    struct Case {
        float slip;
        std::vector<float> braking;  // the velocity in the frames after the key is let go
    };
    // At slip 50 the set deceleration of 0.5 applies as it is, so 5 reaches 0 in the tenth frame,
    // and the eleventh shows that it stays there without turning back. Slip 0 stops in the first
    // frame and slip 100 keeps the full speed.
    const Case cases[] = {
        {50, {4.5f, 4.0f, 3.5f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f, 0.5f, 0.0f, 0.0f}},
        {0, {0.0f, 0.0f}},
        {100, {5.0f, 5.0f, 5.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slip);
        Object* racer = make(RACER);
        ObjectMovement* movement = racer->getObjectMovement();
        EXPECT_FLOAT_EQ(movement->getWallSlip()->getValue(), 50.0f) << "an acceleration move slips half";
        // Has to come after the check of the default above and before the first step, since the
        // slip decides the braking part of the run.
        movement->getWallSlip()->setValue(c.slip);
        setGravity(engine::Vec2::ZERO);
        movement->setDirection(engine::Vec2(1, 0));
        std::vector<float> ramp;
        for (int frame = 0; frame < 7; ++frame) ramp.push_back(step(racer).x);
        // Each frame adds the acceleration of 1 until the maximum of 5 holds. Whole numbers and
        // halves are exact in a float, so the vectors can be compared without a tolerance.
        EXPECT_EQ(ramp, (std::vector<float>{1, 2, 3, 4, 5, 5, 5}));
        // A zero direction stands for the released key; the speed built up so far is what the
        // following frames brake.
        movement->setDirection(engine::Vec2::ZERO);
        std::vector<float> braking;
        for (size_t frame = 0; frame < c.braking.size(); ++frame) braking.push_back(step(racer).x);
        EXPECT_EQ(braking, c.braking);
        racer->removeSelf(false, true);
    }
}

TEST_F(ObjectMovementTest, FallSpeedLimitFreeMoveAndDistanceMove) {
    // The fall is capped at 8 px a frame whatever the gravity.
    setGravity(engine::Vec2(0, -3));
    Object* faller = make(FALLER);
    std::vector<float> fall;
    for (int frame = 0; frame < 5; ++frame) fall.push_back(step(faller).y);
    // Gravity adds 3 each frame, and the third value would be -9 but is cut to the limit of 8.
    EXPECT_EQ(fall, (std::vector<float>{-3, -6, -8, -8, -8}));
    EXPECT_TRUE(faller->getFalling());

    // A free-moving player neither jumps nor falls, and water does not slow it.
    Object* hero = make(HERO);
    objectSwitch(hero, EnumObjectSystemSwitch::FreeMove)->setValue(true);
    // At 150 percent the vertical factor would be 0 for an ordinary object, so the factor of 1
    // checked below can only come from the free move.
    scene->getWater()->setWater(150);
    hero->setJumpActionFlag(true);
    hero->getObjectMovement()->setDirection(engine::Vec2(1, 0));
    // The vertical part is exactly 0 although gravity is still -3 and the jump flag is set, so
    // neither of them got through.
    EXPECT_EQ(step(hero), engine::Vec2(4, 0));
    EXPECT_FALSE(hero->getJumping());
    EXPECT_FLOAT_EQ(hero->getObjectMovement()->water(), 1.0f);
    scene->getWater()->setWater(0);

    // A distance move of 10 at 4 px a frame: 4, 4, 2, then the forced
    // direction ends.
    setGravity(engine::Vec2::ZERO);
    Object* walker = make(WALKER);
    ObjectMovement* movement = walker->getObjectMovement();
    movement->setDisplayDistanceMove(engine::Vec2(1, 0), 10);
    std::vector<float> moves;
    for (int frame = 0; frame < 4; ++frame) moves.push_back(step(walker).x);
    // After two full steps 10 - 4 - 4 = 2 is left, so the third step is cut short and does not
    // overshoot to 12.
    EXPECT_EQ(moves, (std::vector<float>{4, 4, 2, 0}));
    EXPECT_FALSE(movement->getDirectionForceFlag());
}

TEST_F(ObjectMovementTest, TheFloorSideFollowsTheLargerGravityComponent) {
    struct Case {
        engine::Vec2 gravity;
        int tileBits;
        bool onFloor;
    };
    // The floor is the side gravity pulls towards on its stronger axis. With (2, -1) that is the
    // right, so bit 4 counts and bit 8 does not. With (-1, -1) the axes tie and the vertical one
    // wins, and with no gravity no side is a floor.
    const Case cases[] = {
        {{0, -1}, 8, true},  {{0, -1}, 4, false}, {{2, -1}, 4, true},  {{2, -1}, 8, false},
        {{-1, -1}, 8, true}, {{0, 1}, 1, true},   {{-3, 1}, 2, true},  {{0, 0}, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gravity.x << "," << c.gravity.y << " bits " << c.tileBits);
        setGravity(c.gravity);
        Object* walker = make(WALKER);
        // The movement reads the wall bits left by an earlier wall pass. step() runs no such pass,
        // so the value set here is the one it sees.
        walker->setTileWallBit(c.tileBits);
        step(walker);
        EXPECT_EQ(walker->getOnFloor(), c.onFloor);
        // The contact is given as a tile bit only, so the general floor flag and the tile floor
        // flag have to agree.
        EXPECT_EQ(walker->getOnTileFloor(), c.onFloor);
        walker->removeSelf(false, true);
    }
}

// --- jump and landing through whole frames -----------------------------------------------------------

class JumpTest : public ObjectMovementTest {
protected:
    // Makes an object whose wall contacts come from a new ScriptedWalls. Each call replaces the
    // walls member, so afterwards a test can script only the most recent jumper through it.
    Object* jumper(int id) {
        Object* object = make(id);
        walls = ScriptedWalls::create(object);
        object->setObjectWallCollision(walls.get());
        // This frame already runs under the current gravity, so with gravity 1 the object has a
        // fall speed of -1 before the test records anything.
        object->update(kFrame);  // the first frame finishes the set-up
        return object;
    }
    engine::RefPtr<ScriptedWalls> walls;
};

TEST_F(JumpTest, AJumpRisesToItsTopAndACeilingEndsItBySetting) {
    // Jump speed 10 against gravity 1: rising 9, 8, ... 1, the top at the
    // tenth frame.
    struct Case {
        int id;
        int ceilingFrom;  // frame whose wall pass first reports a ceiling; 0 never
        std::vector<float> moves;
    };
    // The move in frame n of a free jump is 10 - n, which gives 0 in frame 10. With the ceiling
    // from frame 3 the move of that frame is still 7, because the movement runs before the wall
    // pass. Frame 4 sees the bit, drops the rest of the rise and starts falling with -1.
    const Case cases[] = {
        {HERO, 0, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1}},
        {CEILING, 3, {9, 8, 7, -1, -2}},  // falls in the frame after the contact
        {HERO, 3, {9, 8, 7, 6, 5}},       // without fall-on-ceiling it keeps rising
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " ceiling " << c.ceilingFrom);
        Object* object = jumper(c.id);
        // Action 2 is the jumpable one. Its jump starts from the full speed of 10, so the small
        // fall speed left by the set-up frame does not count.
        object->playAction(2, -1, -1);
        std::vector<float> moves;
        int topFrame = 0;
        for (size_t frame = 1; frame <= c.moves.size(); ++frame) {
            // Set before the update because the wall pass inside it reads the value; the movement
            // reacts to it one frame later.
            walls->tileBits = c.ceilingFrom != 0 && static_cast<int>(frame) >= c.ceilingFrom ? 1 : 0;
            object->update(kFrame);
            moves.push_back(object->getObjectMovement()->getMoveY());
            // Keeps only the first frame that reports the top, so later frames cannot overwrite
            // it.
            if (object->getJumpTop() && topFrame == 0) topFrame = static_cast<int>(frame);
        }
        EXPECT_EQ(moves, c.moves);
        if (c.ceilingFrom == 0) {
            EXPECT_EQ(topFrame, 10);
            EXPECT_FALSE(object->getJumping());
            EXPECT_TRUE(object->getFalling());
        }
        object->removeSelf(false, true);
    }
}

TEST_F(JumpTest, ResetYKeepsARisingJumpUnlessItFallsOnCeilings) {
    for (const int id : {HERO, CEILING}) {
        Object* object = jumper(id);
        object->playAction(2, -1, -1);
        object->update(kFrame);
        ObjectMovement* movement = object->getObjectMovement();
        ASSERT_TRUE(object->getJumping());
        movement->resetY();
        // One frame after the start the speed is 10 - 1 = 9 for both objects. Hero keeps it, while
        // Ceiling, which is set to fall on wall contact, has it cleared.
        EXPECT_EQ(movement->getVertVelocity().y, id == HERO ? 9.0f : 0.0f) << id;
        object->removeSelf(false, true);
    }
}

TEST_F(JumpTest, LandingClearsTheFallAndStopsTheVelocityFromTheSecondFloorFrame) {
    Object* object = jumper(HERO);
    std::vector<float> velocity;
    std::vector<bool> falling;
    std::vector<bool> onFloor;
    for (int frame = 1; frame <= 5; ++frame) {
        walls->tileBits = frame >= 3 ? 8 : 0;  // the floor from the third wall pass on
        object->update(kFrame);
        velocity.push_back(object->getObjectMovement()->getVertVelocity().y);
        falling.push_back(object->getFalling());
        onFloor.push_back(object->getOnFloor());
    }
    // The set-up frame left -1, so the record starts at -2. The floor is first reported by the
    // wall pass of frame 3, after that frame's move. Frame 4 therefore is the first to be on the
    // floor and no longer falling, yet its velocity still grows to -5, and only frame 5 sets it to
    // 0.
    EXPECT_EQ(velocity, (std::vector<float>{-2, -3, -4, -5, 0}));
    EXPECT_EQ(falling, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(onFloor, (std::vector<bool>{false, false, false, true, true}));
}

// --- player keys ------------------------------------------------------------------------------------------

TEST_F(ObjectMovementTest, HeldKeysGiveTheKeypadDirectionByTheFirstMatchingRow) {
    struct Case {
        std::vector<int> keys;
        int direction;
    };
    // Directions are numbered like a numeric keypad, 8 up and 4 left, with -1 for no key. Where
    // three keys are held, the diagonal tested first wins: up with left and right gives 7 and not
    // 9, and up, down and left gives 7 and not 1.
    const Case cases[] = {
        {{CODE_UP, CODE_LEFT, CODE_RIGHT}, 7}, {{CODE_UP, CODE_DOWN, CODE_LEFT}, 7}, {{CODE_UP, CODE_RIGHT}, 9},
        {{CODE_DOWN, CODE_LEFT}, 1},           {{CODE_DOWN, CODE_RIGHT}, 3},        {{CODE_UP}, 8},
        {{CODE_DOWN}, 2},                      {{CODE_LEFT}, 4},                    {{CODE_RIGHT}, 6},
        {{}, -1},
    };
    Object* hero = make(HERO);
    for (const Case& c : cases) {
        hold(c.keys);
        // The returned number, the stored input direction and the vector handed to the movement
        // are three separate results and have to agree.
        EXPECT_EQ(hero->updateInputPlayerMoveNormal(), c.direction) << c.keys.size() << " keys";
        EXPECT_EQ(hero->getInputDirectionId(), c.direction);
        EXPECT_EQ(hero->getObjectMovement()->getDirection(), zerv::getDirectionVector(c.direction));
    }
}

TEST_F(ObjectMovementTest, KeysInTheAirAndKeepDirection) {
    // A jump of an action movable while jumping keeps the direction held at
    // its start, whatever is held later.
    Object* hero = make(HERO);
    // Finishes the set-up before the jump is asked for, as jumper() does, but here the object
    // keeps its own wall solver.
    hero->update(kFrame);
    hold({CODE_RIGHT});
    hero->playAction(2, -1, -1);
    hero->update(kFrame);
    ASSERT_TRUE(hero->getJumping());
    hero->update(kFrame);  // the first frame in the air fixes the direction
    hold({CODE_LEFT});
    hero->update(kFrame);
    EXPECT_EQ(hero->getInputDirectionId(), 6);
    EXPECT_EQ(hero->getObjectMovement()->getDirection(), engine::Vec2(1, 0));

    // Keep-direction keeps the move direction while input and movement follow.
    Object* keeper = make(HERO);
    // Action 3 is the one with keepDirection, started facing 6. Up is then held, so a kept
    // direction of 6 and an input direction of 8 can be told apart.
    keeper->setup(3, 6, -1, false);
    hold({CODE_UP});
    keeper->updateInputPlayerMoveNormal();
    EXPECT_EQ(keeper->getMoveDirection(), 6);
    EXPECT_EQ(keeper->getInputDirectionId(), 8);
    EXPECT_EQ(keeper->getObjectMovement()->getDirection(), engine::Vec2(0, 1));
}

TEST_F(ObjectMovementTest, FreeMoveWithAnXboxPadBorrowsTheDirectionButtonsForTheFrameOnly) {
    // Pad button 11 (the pad's up button) is held. Mapping 8 (up) binds
    // input 108 on the pad; under free move it reads button 11 instead,
    // for the key queries only.
    const std::string name = "Xbox 360 Controller";
    input->getInputDataRaw()->registerConnected(0, name);
    input->getInputDataRaw()->registerButtonDown(0, name, 11);
    // Besides letting go of the keyboard, this runs the input update that takes in the pad events
    // registered above, so it has to follow them.
    hold({});
    ASSERT_EQ(input->getGamepad(0)->getGamepadType(), InputGamepadData::GAMEPAD_XBOX360);
    Object* hero = make(HERO);
    zerv::data::InputMappingData* mappings = input->getInputMappingData();
    // The pass without free move comes first and gives -1: button 11 alone is no direction under
    // the normal mapping, so the 8 in the second pass is due to the switch.
    for (const bool freeMove : {false, true}) {
        objectSwitch(hero, EnumObjectSystemSwitch::FreeMove)->setValue(freeMove);
        EXPECT_EQ(hero->updateInputPlayerMoveNormal(), freeMove ? 8 : -1) << freeMove;
        std::vector<int> inputs;
        // The mapping data belongs to the input manager and is shared, so a borrowed button left
        // in it would also change what later queries read.
        for (uint32_t id : {8u, 9u, 10u, 11u}) inputs.push_back(mappings->getInputMapping(id)->getCustom1Input());
        EXPECT_EQ(inputs, (std::vector<int>{108, 109, 110, 111})) << "restored after the queries";
    }
}

// --- wall correction ----------------------------------------------------------------------------------------

TEST_F(JumpTest, TheCorrectionTakesTheSolversContacts) {
    setGravity(engine::Vec2::ZERO);
    zerv::SceneLayer* back = scene->getSceneLayer(2);
    ASSERT_NE(back, nullptr);
    Object* object = jumper(CEILING);
    Object* sameLayer = make(WALKER);
    Object* otherLayer = make(WALKER, engine::Vec2(100, 100), -1, back);

    struct Case {
        const char* name;
        std::vector<Object*> right;
        std::vector<Object*> down;
        Object::EnumChangeAction kind;
        int objectBits;
        int sameLayerBits;
    };
    // Object bits count a neighbour on any layer, while the same-layer bits count only those on
    // the object's own layer. A neighbour on the right of another layer thus gives 4 and 0, but
    // the wall phase leaves the same-layer bits as they were, here 8.
    const Case cases[] = {
        {"same layer below", {}, {sameLayer}, Object::EnumChangeAction::None, 8, 8},
        {"another layer on the right", {otherLayer}, {}, Object::EnumChangeAction::None, 4, 0},
        {"wall phase after an action change keeps the earlier same-layer bits", {otherLayer}, {},
         Object::EnumChangeAction::WallPhase, 4, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each case from 8 makes the difference visible: an ordinary correction replaces
        // it with 0 in the second case, and the wall phase keeps it in the third.
        object->setObjectSameLayerWallBit(8);
        walls->sides[1] = c.right;
        walls->sides[3] = c.down;
        const engine::Vec2 at = object->getPlayer()->getPosition();
        object->wallCollisionCorrection(at.x, at.y, c.kind);
        EXPECT_EQ(object->getObjectWallBit(), c.objectBits);
        EXPECT_EQ(object->getObjectSameLayerWallBit(), c.sameLayerBits);
    }

    // The correction moves the player; a free-moving player keeps its
    // position and bits.
    walls->sides[1] = {};
    walls->correction = engine::Vec2(-2, 3);
    const engine::Vec2 at = object->getPlayer()->getPosition();
    object->wallCollisionCorrection(at.x, at.y, Object::EnumChangeAction::None);
    EXPECT_EQ(object->getPlayer()->getPosition(), at + engine::Vec2(-2, 3));

    // This gives walls a new solver, so the correction set below reaches the hero and not the
    // object above. It also runs the hero's first frame before that correction exists.
    Object* hero = jumper(HERO);
    objectSwitch(hero, EnumObjectSystemSwitch::FreeMove)->setValue(true);
    // The hero's solver reports tile bits of 0, so an 8 that survives the call shows that its
    // answer was not taken over.
    hero->setTileWallBit(8);
    walls->correction = engine::Vec2(5, 5);
    const engine::Vec2 heroAt = hero->getPlayer()->getPosition();
    hero->wallCollisionCorrection(heroAt.x, heroAt.y, Object::EnumChangeAction::None);
    EXPECT_EQ(hero->getPlayer()->getPosition(), heroAt);
    EXPECT_EQ(hero->getTileWallBit(), 8);
}

TEST_F(JumpTest, AWallNeighbourStaysAliveThroughTheNextBeforeUpdate) {
    setGravity(engine::Vec2::ZERO);
    Object* object = jumper(CEILING);
    // The test holds its own reference so that it can decide when to let go. Once that is gone and
    // the neighbour has left its layer, only the wall list can keep it alive.
    engine::RefPtr<Object> neighbour(make(WALKER));
    walls->sides[1] = {neighbour.get()};
    object->update(kFrame);  // the after-update keeps the right-hand neighbour
    ASSERT_FALSE(object->getRightWallObjectList()->empty());
    const int live = Object::getObjectCount();
    neighbour->removeSelf(false, true);
    neighbour = nullptr;
    EXPECT_EQ(Object::getObjectCount(), live) << "still kept by the wall list";
    // Taken out before the next wall pass, which would otherwise put the neighbour back into the
    // list through a pointer that may no longer be valid.
    walls->sides[1] = {};
    // The next before-update lets go; the object still reads its list in
    // that frame (ASan would see a freed neighbour), and the after-update
    // drops it.
    object->objectUpdateBefore(kFrame);
    EXPECT_NE(object->getRightWallObjectList()->at(0), nullptr);
    EXPECT_EQ(Object::getObjectCount(), live);
    // The phases of a frame are called one by one so that the count can be checked between them.
    // This pass refills the lists without the neighbour, and the count drops by one only after the
    // next call.
    object->objectUpdateWallCollision(kFrame);
    object->objectUpdateAfter(kFrame);
    EXPECT_EQ(Object::getObjectCount(), live - 1);
}

TEST_F(JumpTest, ATwoWorkerWallPhaseOfTwelveFallingObjectsMatchesOneThread) {
    // The correction of each object runs on a worker and touches only its
    // own object (run under ThreadSanitizer); the result is that of one
    // thread.
    const int usedThreads = ThreadManager::getUsedThreadCount();
    std::vector<float> heights[2];
    for (const int threads : {1, 2}) {
        // The call takes a difference, not a total: going from 1 to 2 threads passes 1, and a
        // count that is already right passes 0.
        ThreadManager::changeUsedThreadCount(threads - ThreadManager::getUsedThreadCount());
        std::vector<Object*> fallers;
        for (int i = 0; i < 12; ++i) {
            // The objects stand 40 px apart with wall areas 16 px wide, so they do not touch and
            // each result depends on its own object alone.
            Object* object = make(CEILING, engine::Vec2(20.0f + 40.0f * i, 50));
            // A value other than 0 is needed here, or the check below that the correction clears
            // the wall move would hold without any correction.
            object->getObjectMovement()->setWallMoveX(0.5f);
            fallers.push_back(object);
        }
        // Updating the layer and not the single objects runs the wall phase for all twelve
        // together, which is what can be shared between threads.
        for (int frame = 0; frame < 4; ++frame) layer->update(kFrame);
        for (Object* object : fallers) {
            heights[threads - 1].push_back(object->getPlayer()->getPosition().y);
            EXPECT_EQ(object->getObjectMovement()->getWallMoveX(), 0.0f) << "the correction stops wall moves";
            // Clears the layer for the second round, so both thread counts start from the same
            // twelve objects and the heights can be compared one by one.
            object->removeSelf(false, true);
        }
    }
    ThreadManager::changeUsedThreadCount(usedThreads - ThreadManager::getUsedThreadCount());
    EXPECT_EQ(heights[0], heights[1]);
    // Objects are placed at 50 from the top while the player's height counts upwards from the
    // bottom, so one that had not moved would be at kSceneHeight - 50. This keeps two equally
    // motionless runs from passing.
    EXPECT_LT(heights[0].front(), kSceneHeight - 50) << "they fell";
}

}  // namespace
}  // namespace objecttest
