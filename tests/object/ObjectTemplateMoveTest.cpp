// Template moves: their legs, turns and reflections, and the movement's
// look-ahead that turns or stops them at walls and ledges of a small tile
// field.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ObjectTestSupport.h"
#include "collision/Slope.h"
#include "collision/WallHitInfo.h"
#include "data/Helpers.h"
#include "data/ObjectCommandTemplateMoveData.h"
#include "data/Vertex4.h"
#include "engine/base/Color.h"
#include "object/ObjectMovement.h"
#include "object/ObjectTemplateMove.h"
#include "platform/TestEnvironment.h"
#include "scene/SceneGravity.h"
#include "support/PngFile.h"

namespace objecttest {
namespace {

using zerv::Object;
using zerv::ObjectMovement;
using zerv::ObjectTemplateMove;
using State = ObjectTemplateMove::EnumState;

// Checks how objects steer themselves under a template move, first in isolation and then on a tile
// field. The fixture builds a project in memory, writes its one wall image to a temporary folder
// and runs scene 1 with gravity pointing down. The early tests parse a command, hand it to an
// object's mover with start and update that mover by hand, so turns can be counted update by
// update. The later ones land a walker on the floor and run the layer, the object's update phases
// or the movement's wall checks directly. Object positions are scene space with y growing
// downwards, while wall boxes and directions are engine space with y growing upwards.
enum TemplateIds : int {
    WALKER = 1,   // group 1, a 16 x 16 wall area, walks 2 px a frame, falls, collides with tiles
    PATROL = 2,   // as WALKER, its action starts an endless horizontal move to the right
    RUNNER = 3,   // player group, no animation
    DRIFTER = 4,  // group 1, no animation, moves 2 px a frame
};

// Scene 1 is one screen of 320 x 224 (10 x 7 cells of 32). Row 5 (scene y
// 160 to 192) is floor from column 0 to 5, so its right ledge is at x 192;
// column 0 of row 4 is a wall whose right side is at x 32; column 7 of row
// 4 is a block standing alone.
constexpr float kFloorTop = 160.0f;
constexpr float kLedge = 192.0f;
constexpr float kWall = 32.0f;
// The field has its own height, not the support header's kSceneHeight of 480. It turns a scene y
// into an engine y: the floor top at scene y 160 is 224 - 160 = 64 in engine space, which is what
// a standing walker's wall box has as its lower side.
constexpr float kScreenHeight = 224.0f;

// Builds the members of the layer's tile map, keyed "column,row". The two single blocks come first
// without a trailing comma, so each floor tile can put its own comma in front and the list stays
// valid JSON.
std::string floorTiles() {
    std::string tiles = R"("0,4": {"tilesetId": 5, "x": 0, "y": 0}, "7,4": {"tilesetId": 5, "x": 0, "y": 0})";
    for (int column = 0; column <= 5; ++column)
        tiles += R"(, ")" + std::to_string(column) + R"(,5": {"tilesetId": 5, "x": 0, "y": 0})";
    return tiles;
}

// Joins the project from raw strings, with the tile map spliced into scene 1. The fixture asserts
// that the result parses, so a misplaced comma here fails every test in SetUp.
std::string templateProject() {
    // Shared by Walker and Patrol so that both fall, collide and move alike, and differ just in
    // the command that Patrol's action carries. The text has no comma at its end; the places that
    // splice it in add one.
    const std::string walkerMembers = R"("folder": false, "group": 1, "appearCondition": 1, "animationId": 10,
     "initialActionId": 1, "horizontalMove": 2, "verticalMove": 2, "gravity": 100, "collideWithTileGroupBit": 255)";
    return R"({
  "transitionFlow": {}, "transitionPortalList": [], "playerCharacter": [[], [], [], []],
  "screenWidth": 320, "screenHeight": 224, "tileWidth": 32, "tileHeight": 32,
  "imageList": [{"id": 1, "name": "wall", "folder": false, "filename": "img/wall.png"}],
  "tilesetList": [{"id": 5, "name": "walls", "folder": false, "tilesetType": 3, "imageId": 1,
                   "horzTileCount": 1, "vertTileCount": 1, "wallSetting": [15]}],
  "animationList": [
    {"id": 10, "name": "walker", "folder": false, "type": 0,
     "resourceInfoList": [{"id": 1, "image": true, "imageId": 1}],
     "motionList": [{"id": 1, "name": "walk", "directionList": [{"id": 1, "name": "d", "resourceInfoId": 1,
       "frameList": [{"id": 1, "frameCount300": 30, "alpha": 255, "scalingX": 100, "scalingY": 100}],
       "timelineInfoList": [{"id": 1, "name": "wall", "timelineType": 0, "areaList": [
         {"frame": 0, "x": 0, "y": 0, "width": 16, "height": 16, "valid": true}]}]}]}]}],
  "objectList": [
    {"id": 1, "name": "Walker", )" +
           walkerMembers + R"(,
     "actionList": [{"id": 1, "name": "Walk", "animMotionId": 1, "moveSpeed": 100, "upDownMoveSpeed": 100}]},
    {"id": 2, "name": "Patrol", )" +
           walkerMembers + R"(,
     "actionList": [{"id": 1, "name": "Walk", "animMotionId": 1, "moveSpeed": 100, "upDownMoveSpeed": 100,
       "objCommandList": [{"id": 1, "commandType": 0,
         "templateMove": {"moveType": 0, "horizontalMoveStartRight": true, "horizontalInfinite": true}}]}]},
    {"id": 3, "name": "Runner", "folder": false, "group": 0, "appearCondition": 1, "initialActionId": 1,
     "actionList": [{"id": 1, "name": "Idle"}]},
    {"id": 4, "name": "Drifter", "folder": false, "group": 1, "appearCondition": 1, "initialActionId": 1,
     "horizontalMove": 2, "verticalMove": 2,
     "actionList": [{"id": 1, "name": "Drift", "moveSpeed": 100, "upDownMoveSpeed": 100}]}
  ],
  "sceneList": [
    {"id": 1, "name": "Field", "folder": false, "horzScreenCount": 1, "vertScreenCount": 1,
     "disableLimitArea": true,
     "layer1": {"name": "front", "tile": {)" +
           floorTiles() + R"(}}, "scenePartList": []}
  ]
})";
}

// Wraps the given members in a whole command record, so a case spells out just the inside of its
// "templateMove" object. The members go in as they stand, without braces of their own.
engine::RefPtr<zerv::data::ObjectCommandTemplateMoveData> command(const std::string& members) {
    rapidjson::Document doc;
    doc.Parse((R"({"id": 1, "commandType": 0, "templateMove": {)" + members + "}}").c_str());
    return zerv::data::ObjectCommandTemplateMoveData::create(doc);
}

class TemplateMoveTest : public ObjectFixture {
protected:
    // The base SetUp calls this to parse the project. The pointer refers to the text member, which
    // lives as long as the fixture; a pointer into a temporary string would dangle.
    const char* projectText() const override { return text.c_str(); }
    std::string projectFolder() const override { return folder.path() + "/"; }

    void SetUp() override {
        // The image has to be on disk under the name the project gives it before the base SetUp
        // loads the project and builds the scene. It is 32 x 32, exactly one tile, matching the
        // tileset's single row and column.
        std::filesystem::create_directories(folder / "img");
        ASSERT_TRUE(testsupport::writePngFile(
            folder / "img/wall.png", 32, 32,
            std::vector<engine::Color4B>(32 * 32, engine::Color4B(90, 90, 90, 255))));
        ObjectFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone. Without this check
        // the next lines would go on and use a scene that may be null.
        if (HasFatalFailure()) return;
        // A fixed seed makes choices drawn from std::rand repeat from run to run.
        std::srand(7);
        // Down is negative y in engine space. The look-ahead tests depend on this direction, both
        // for landing the walker and for telling a floor from a wall.
        scene->getGravity()->setGravity(engine::Vec2(0, -1));
    }

    // An object made at the scene position whose first frame has run.
    Object* place(int id, const engine::Vec2& position) {
        Object* object = make(id, position);
        if (object) object->update(kFrame);
        return object;
    }
    // A walker standing on the floor near x, moving at speed when it moves.
    Object* walkerOnFloor(int id, float x, float speed = 2.0f) {
        // Starts 40 px above the floor line and is given 30 frames to come down. The speed goes in
        // through the object's system variable after its first frame, replacing the 2 px of the
        // definition. A patrol already steers during these frames, so its x has changed by the
        // time this returns, while a plain walker stays at x.
        Object* object = place(id, engine::Vec2(x, kFloorTop - 40));
        variable(object, EnumObjectSystemVariable::HorizontalMove)->setValue(speed);
        for (int frame = 0; frame < 30; ++frame) layer->update(kFrame);
        return object;
    }
    // The wall box of an object, engine space.
    static engine::Rect wallBox(const Object* object) {
        std::vector<zerv::Vertex4> areas;
        // The 0 asks for the wall areas, the same timelineType that the walker's animation
        // declares in the project. An object without such areas leaves the list empty and gets a
        // zero box.
        object->getTimelineList(0, areas);
        // The box starts from the first area and not from an empty rectangle, because merging with
        // a rectangle at the origin would stretch the result to 0, 0. Merging the first area again
        // in the loop changes nothing.
        engine::Rect box = areas.empty() ? engine::Rect() : areas.front().getRect();
        for (const zerv::Vertex4& area : areas) box.merge(area.getRect());
        return box;
    }
    static ObjectTemplateMove* mover(const Object* object) { return object->getObjectTemplateMove(); }
    // Reads the direction the movement currently answers with. That is the forced one while the
    // force flag is up; once a move has ended it is the object's own direction again, as the test
    // of the endings shows.
    static engine::Vec2 forced(const Object* object) { return object->getObjectMovement()->getDirection(); }

    std::string text = templateProject();
    platform_test::TempFolder folder;
};

// --- legs, turns and reflections -------------------------------------------------------------------

TEST_F(TemplateMoveTest, HorizontalLegsTurnByTimeAndScaleNeverTwiceInARowNorWhenEndless) {
    // Durations count 300ths of a second, so one frame at 60 per second is 5 units. A duration of
    // 60 gives 60 / 5 = 12 updates a leg and turns at 12, 24 and 36. At time scale 0.5 each update
    // counts for half, so the first turn comes at 24 and the next, at 48, lies beyond the 40
    // updates run here.
    struct Case {
        const char* name;
        std::string members;
        float timeScale;
        std::vector<int> turns;  // updates after which the forced direction reversed
    };
    const Case cases[] = {
        {"60 at 1",
         R"("moveType": 0, "horizontalMoveStartRight": true, "horizontalMoveDuration300": 60)",
         1.0f,
         {12, 24, 36}},
        {"60 at 0.5",
         R"("moveType": 0, "horizontalMoveStartRight": true, "horizontalMoveDuration300": 60)",
         0.5f,
         {24}},
        {"endless",
         R"("moveType": 0, "horizontalMoveDuration300": 60, "horizontalInfinite": true)",
         1.0f,
         {}},
        // A leg of one frame: the turn right after a turn is refused.
        {"one frame",
         R"("moveType": 0, "horizontalMoveStartRight": true, "horizontalMoveDuration300": 5)",
         1.0f,
         {3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27, 29, 31, 33, 35, 37, 39}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* object = place(DRIFTER, engine::Vec2(100, 50));
        const auto cmd = command(c.members);
        mover(object)->start(cmd.get());
        std::vector<int> turns;
        float previous = 0.0f;
        for (int update = 1; update <= 40; ++update) {
            object->setTimeScale(c.timeScale);
            mover(object)->update(kFrame);
            const float x = forced(object).x;
            // The first update is left out because previous is still 0 then, and taking up the
            // first direction would count as a turn.
            if (update > 1 && x != previous) turns.push_back(update);
            previous = x;
        }
        EXPECT_EQ(turns, c.turns);
        // Directions are keypad numbers, 6 for right and 4 for left. The last x seen decides which
        // is expected, since the endless case names no starting side.
        EXPECT_EQ(object->getMoveDirection(), previous > 0 ? 6 : 4) << "the object faces its way";
        object->removeSelf(false, true);
    }
}

TEST_F(TemplateMoveTest, AVerticalLegEndsDownAfterANewCeilingAndUpAfterANewFloor) {
    // Legs of 3 frames; the tiles touched change on the third update.
    struct Case {
        const char* name;
        bool startDown;
        int newBits;
        bool down;
    };
    const Case cases[] = {
        {"up, then down", false, 0, true},
        {"down, then up", true, 0, false},
        {"down into a new ceiling stays down", true, 1, true},
        {"up onto a new floor stays up", false, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* object = place(DRIFTER, engine::Vec2(100, 50));
        const auto cmd = command(
            std::string(R"("moveType": 1, "verticalMoveDuration300": 15, "verticalMoveStartDown": )") +
            (c.startDown ? "true" : "false"));
        mover(object)->start(cmd.get());
        mover(object)->update(kFrame);
        EXPECT_EQ(forced(object).y, c.startDown ? -1.0f : 1.0f);
        mover(object)->update(kFrame);
        // The bits are set between the second and third update, so they are new exactly when the
        // leg of 15 / 5 = 3 frames runs out. Bit 1 is a ceiling and bit 8 a floor. With no new bit
        // the way simply reverses; a new ceiling makes the next leg go down and a new floor makes
        // it go up, even if that was the way already.
        object->setTileWallBit(c.newBits);
        mover(object)->update(kFrame);
        EXPECT_EQ(forced(object).y, c.down ? -1.0f : 1.0f);
        EXPECT_EQ(object->getMoveDirection(), c.down ? 2 : 8);
        object->setTileWallBit(0);
        object->removeSelf(false, true);
    }
}

TEST_F(TemplateMoveTest, ARandomMoveAlternatesMovingAndResting) {
    // Legs of 2 frames moving and 4 resting.
    Object* object = place(DRIFTER, engine::Vec2(100, 50));
    // At 5 units a frame, 10 is 2 frames of moving and 20 is 4 of resting. The update that
    // completes a leg already shows the next state. Update 1 therefore shows M and update 2, which
    // fills the first 2 frames, already shows r; the rest then lasts from 2 to 5 and the second
    // moving leg covers 6 and 7.
    const auto cmd = command(R"("moveType": 3, "randomMoveDuration300": 10, "randomMoveStop300": 20)");
    mover(object)->start(cmd.get());
    std::string legs;
    for (int update = 1; update <= 14; ++update) {
        mover(object)->update(kFrame);
        legs += object->getObjectMovement()->getDirectionForceFlag() ? 'M' : 'r';
    }
    EXPECT_EQ(legs, "MrrrrMMrrrrMMr");
}

TEST_F(TemplateMoveTest, EndingsClearTheForcedDirection) {
    // Towards a player with none in the scene: started, then no player, then
    // idle. A stop goes idle at once and also clears the own direction.
    struct Case {
        const char* name;
        std::string members;
        int updatesToIdle;
        bool directionCleared;
    };
    const Case cases[] = {
        {"towards none", R"("moveType": 4)", 3, false},
        {"away from none", R"("moveType": 5)", 3, false},
        {"stop", R"("moveType": 6)", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* object = place(DRIFTER, engine::Vec2(100, 50));
        ObjectMovement* movement = object->getObjectMovement();
        movement->setDirection(engine::Vec2(0, 1));
        // Own and forced direction are made different on purpose. After the end, getDirection has
        // to give back (0, 1) when just the force was dropped and zero when the own direction was
        // cleared too.
        movement->setDirectionForce(engine::Vec2(1, 0), false);
        const auto cmd = command(c.members);
        mover(object)->start(cmd.get());
        for (int update = 1; update <= c.updatesToIdle; ++update) {
            EXPECT_TRUE(mover(object)->isMoving()) << update;
            mover(object)->update(kFrame);
        }
        EXPECT_FALSE(mover(object)->isMoving());
        EXPECT_EQ(mover(object)->getObjCommand(), nullptr);
        EXPECT_FALSE(movement->getDirectionForceFlag());
        EXPECT_EQ(movement->getDirection(), c.directionCleared ? engine::Vec2::ZERO : engine::Vec2(0, 1));
        object->removeSelf(false, true);
    }
}

TEST_F(TemplateMoveTest, TheNearestPlayerComesAfterTheOnesThatLockedOnFirst) {
    // A near runner on the left, a far one on the right that has locked on
    // to the mover.
    Object* chaser = place(DRIFTER, engine::Vec2(150, 50));
    place(RUNNER, engine::Vec2(120, 50));
    Object* farRight = place(RUNNER, engine::Vec2(250, 50));
    // The lock is recorded on the runner and names the chaser's instance id. The near runner is 30
    // px away and the far one 100, so distance alone picks the left one, and the right one wins
    // just where the command puts locked-on players first.
    farRight->getPlayObjectData()->addLocking(chaser->getInstanceId());
    struct Case {
        std::string members;
        float towardsX;  // sign of the forced direction's x
    };
    const Case cases[] = {
        {R"("moveType": 4, "nearPlayerLockedPlayerPrior": true)", 1.0f},
        {R"("moveType": 4, "nearPlayerLockedPlayerPrior": false)", -1.0f},
        {R"("moveType": 5, "apartNearPlayerLockedPlayerPrior": true)", -1.0f},
        {R"("moveType": 5, "apartNearPlayerLockedPlayerPrior": false)", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members);
        const auto cmd = command(c.members);
        // The same chaser serves all four cases, so each start has to replace the move still
        // running from the case before.
        mover(chaser)->start(cmd.get());
        mover(chaser)->update(kFrame);  // started: no steering yet
        mover(chaser)->update(kFrame);  // a turn right after the start is refused
        mover(chaser)->update(kFrame);
        // Just the sign is compared, as the length of the direction does not matter here. All
        // three objects share one y, which is why the vertical part must be near zero.
        EXPECT_EQ(std::copysign(1.0f, forced(chaser).x), c.towardsX);
        EXPECT_NEAR(forced(chaser).y, 0.0f, 0.001f);
        EXPECT_TRUE(mover(chaser)->isMoving());
    }
}

TEST_F(TemplateMoveTest, ABoundMoveReflectsOffWhatItTouches) {
    // Degrees run clockwise from up, so 45 is up-right. A right wall flips the horizontal part, 45
    // to 315 (up-left); a ceiling flips the vertical part, 45 to 135 (down-right); a corner flips
    // both, 45 to 225. A floor touched while moving up lies behind and changes nothing, unless the
    // ledge flag is set, which sends the object straight back.
    struct Case {
        const char* name;
        int tileBits;
        bool fallFromStep;  // the ledge probe's flag
        float degree;       // the new angle from 45 (up-right)
    };
    const Case cases[] = {
        {"corner", 4 | 1, false, 225.0f},  {"right wall", 4, false, 315.0f}, {"ceiling", 1, false, 135.0f},
        {"floor behind", 8, false, 45.0f}, {"ledge", 8, true, 225.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* object = place(DRIFTER, engine::Vec2(100, 50));
        ObjectMovement* movement = object->getObjectMovement();
        movement->setDirection(engine::Vec2(1, 1));
        const auto cmd = command(R"("moveType": 2)");
        mover(object)->start(cmd.get());
        EXPECT_TRUE(object->isBoundTemplateMove());
        mover(object)->update(kFrame);
        EXPECT_FLOAT_EQ(mover(object)->getDegree(), 45.0f);
        mover(object)->update(kFrame);  // nothing touched: no reflection
        EXPECT_FLOAT_EQ(mover(object)->getDegree(), 45.0f);
        // Positive movement on both axes says the object is really going right and up, which puts
        // the right wall and the ceiling ahead of it and the floor behind.
        movement->setMoveX(1.0f);
        movement->setMoveY(1.0f);
        object->setTileWallBit(c.tileBits);
        mover(object)->setFallFromStepFlag(c.fallFromStep);
        mover(object)->update(kFrame);
        EXPECT_NEAR(mover(object)->getDegree(), c.degree, 0.01f);
        // Compares angles and not vectors, so the forced direction may have any length.
        EXPECT_NEAR(forced(object).getAngle(), zerv::getVectorFromDegree(c.degree).getAngle(), 0.001f);
        EXPECT_FALSE(mover(object)->getFallFromStepFlag()) << "the flag lasts one update";
        object->setTileWallBit(0);
        object->removeSelf(false, true);
    }
}

// --- the look-ahead on the tile field --------------------------------------------------------------

TEST_F(TemplateMoveTest, AStartedPatrolTurnsAtTheLedgeAndAtTheWallWithoutLeavingTheFloor) {
    // The slow case starts at 192 - 24 = 168, which puts its right side at 184, just 8 px short of
    // the ledge. From x 60 it would cover no more than 200 * 0.3 = 60 px and not get there.
    struct Case {
        const char* name;
        float speed;
        float x;  // where it lands
    };
    const Case cases[] = {{"2 px", 2.0f, 60.0f}, {"0.3 px", 0.3f, kLedge - 24.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* patrol = walkerOnFloor(PATROL, c.x, c.speed);
        ASSERT_TRUE(mover(patrol)->isMoving()) << "the action's command started it";
        // Its falls while landing turned it to and fro: go right again.
        mover(patrol)->start(mover(patrol)->getObjCommand());
        // Taken once the patrol has landed; every later frame must show the same lower side. One
        // frame of falling past the ledge, or of being lifted at the wall, fails the test at that
        // frame.
        const float floorY = wallBox(patrol).getMinY();
        EXPECT_FLOAT_EQ(floorY, kScreenHeight - kFloorTop);
        float rightMost = 0.0f;
        float leftMost = 1e9f;
        std::vector<float> turnsAt;  // the leading side where the way reversed
        float way = 0.0f;
        for (int frame = 0; frame < 200; ++frame) {
            layer->update(kFrame);
            const engine::Rect box = wallBox(patrol);
            rightMost = std::max(rightMost, box.getMaxX());
            leftMost = std::min(leftMost, box.getMinX());
            ASSERT_FLOAT_EQ(box.getMinY(), floorY) << "frame " << frame;
            const float x = forced(patrol).x;
            // A frame without a horizontal direction says nothing about the way, so the last known
            // way is kept and a pause is not taken for a turn.
            if (x == 0.0f) continue;
            if (way != 0.0f && (x > 0.0f) != (way > 0.0f))
                turnsAt.push_back(way > 0.0f ? box.getMaxX() : box.getMinX());
            way = x;
        }
        ASSERT_FALSE(turnsAt.empty());
        // The frame whose probe finds the ledge still moves; the next goes back.
        EXPECT_LE(rightMost, kLedge + c.speed + 0.5f);
        EXPECT_NEAR(turnsAt.front(), kLedge, c.speed + 1.0f) << "turned at the ledge";
        // The slow patrol is left out because it cannot cross the floor in time: from the ledge
        // its left side has 176 - 32 = 144 px to go, and 200 frames at 0.3 px make 60. At 2 px the
        // same stretch takes 72 frames.
        if (c.speed > 1.0f) {
            ASSERT_GE(turnsAt.size(), 2u);
            EXPECT_NEAR(turnsAt[1], kWall, 1.0f) << "turned at the wall";
            EXPECT_GE(leftMost, kWall);
        }
        patrol->removeSelf(false, true);
    }
}

// The walker's right side starts at 162 + 16 = 178, so at 2 px a frame it needs 7 of the 40 frames
// to reach the ledge. The runner stands at 280 for the chase and at 20 for the flight, so both
// send the walker right, towards the same ledge.
TEST_F(TemplateMoveTest, AtALedgeAWalkerMayFallWhileChasersStopDead) {
    struct Case {
        const char* name;
        std::string members;
        float runnerX;  // where the player stands, level with the walker
        bool falls;
    };
    const Case cases[] = {
        {"may fall", R"("moveType": 0, "horizontalMoveStartRight": true, "horizontalInfinite": true,
          "fallFromStep": true)",
         280, true},
        {"towards", R"("moveType": 4)", 280, false},
        {"away", R"("moveType": 5)", 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held by a counted pointer because the walker that falls may leave its layer during the
        // run, and its box and movement are still read afterwards.
        const engine::RefPtr<Object> walker(walkerOnFloor(WALKER, kLedge - 30));
        Object* runner = place(RUNNER, engine::Vec2(c.runnerX, walker->getCenterPosition().y));
        const auto cmd = command(c.members);
        mover(walker.get())->start(cmd.get());
        // Follows the top of the wall box, which is at 64 + 16 = 80 while standing. It must drop
        // below 64 - 20 = 44, so the whole box has sunk well under the floor line and a mere tilt
        // over the edge is not enough.
        float lowest = kScreenHeight;
        for (int frame = 0; frame < 40; ++frame) {
            layer->update(kFrame);
            lowest = std::min(lowest, wallBox(walker.get()).getMaxY());
        }
        const engine::Rect box = wallBox(walker.get());
        if (c.falls) {
            EXPECT_LT(lowest, kScreenHeight - kFloorTop - 20) << "walked off and fell";
        } else {
            EXPECT_FLOAT_EQ(box.getMinY(), kScreenHeight - kFloorTop);
            EXPECT_LE(box.getMaxX(), kLedge + 1.0f);
            EXPECT_GT(box.getMaxX(), kLedge - 4.0f) << "it went as far as the ledge";
            EXPECT_EQ(walker->getObjectMovement()->getMoveX(), 0.0f);
            EXPECT_EQ(walker->getObjectMovement()->getVertVelocity(), engine::Vec2::ZERO);
        }
        // A walker that has already left its layer must not be removed from it a second time. The
        // runner is removed in either case, so the next case has a single player to steer by.
        if (walker->getSceneLayer()) walker->removeSelf(false, true);
        runner->removeSelf(false, true);
    }
}

TEST_F(TemplateMoveTest, ALockedMoveHoldsOnlyWhileItNeitherStopsNorHeadsAlongGravity) {
    struct Case {
        const char* name;
        float x;        // left side of the walker on the floor
        bool airborne;  // lifted above the floor first
        bool staysLocked;
    };
    const Case cases[] = {
        {"walking", 60, false, true},
        {"at the ledge", kLedge - 16, false, false},
        {"falling", 60, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* walker = walkerOnFloor(WALKER, c.x);
        const auto cmd =
            command(R"("moveType": 0, "horizontalMoveStartRight": true, "horizontalInfinite": true)");
        mover(walker)->start(cmd.get());
        layer->update(kFrame);
        // Positions are scene space, so a negative y lifts the walker. With the floor 40 px below
        // it, gravity now takes it down, and that is the heading that must end the lock.
        if (c.airborne) walker->setPosition(walker->getPosition() + engine::Vec2(0, -40));
        // The lock is set after the frame that began the move and right before the one phase under
        // test, so the result read below comes from objectUpdateBefore alone. At the ledge the
        // right side is already at 176 + 16 = 192, and a further step would have no floor under
        // it.
        mover(walker)->setMoveInfo(true, engine::Vec2(1, 0));
        walker->objectUpdateBefore(kFrame);
        EXPECT_EQ(mover(walker)->locked(), c.staysLocked);
        if (!c.staysLocked) {
            EXPECT_EQ(walker->getObjectMovement()->getMoveX(), 0.0f);
        }
        // Runs the remaining phases in their usual order so the frame is complete before the
        // walker is removed.
        walker->objectUpdateWallCollision(kFrame);
        walker->objectUpdateAfter(kFrame);
        walker->removeSelf(false, true);
    }
}

TEST_F(TemplateMoveTest, TheWallSidesAroundTheAreasComeFromTheTilesAPixelAway) {
    struct Case {
        float x;  // where the walker lands
        engine::Vec2 move;
        int sides;  // sides that must be among the bits; 0: no bit at all
    };
    // Bit 8 is the floor and bit 2 the left side. At x 32 the walker's left side lies exactly on
    // the wall's right side, so it touches without overlapping. The move is engine space: 10 px up
    // from the floor is well beyond the one pixel that is looked at, and at x 80 the wall is 48 px
    // away.
    const Case cases[] = {
        {80, {0, 0}, 8},         // on the floor
        {kWall, {0, 0}, 2 | 8},  // against the wall too
        {80, {0, 10}, 0},        // lifted clear of both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.move.y);
        Object* walker = walkerOnFloor(WALKER, c.x);
        std::vector<zerv::Vertex4> areas;
        walker->getTimelineList(0, areas);
        std::vector<zerv::Tile*> tiles;
        // Starts at a value no result has, so the expected 0 for the lifted walker proves that the
        // call wrote it.
        int bits = -1;
        zerv::WallHitInfo hit;
        const bool touched =
            walker->getObjectMovement()->checkWallCollision(areas, c.move, &tiles, &bits, hit);
        EXPECT_EQ(touched, c.sides != 0);
        if (c.sides == 0) {
            EXPECT_EQ(bits, 0);
        } else {
            EXPECT_EQ(bits & c.sides, c.sides) << bits;
        }
        // Tiles are gathered even for the lifted walker, so a filled list does not mean that
        // something was touched.
        EXPECT_FALSE(tiles.empty());
        walker->removeSelf(false, true);
    }
}

TEST_F(TemplateMoveTest, ATileWhereASlopeRisesOntoItIsNoWall) {
    // A slope rising to the right onto the block's top-left corner, and a
    // box above the slope whose leading side reaches into the block.
    Object* walker = walkerOnFloor(WALKER, 60);
    // The slope is given in scene positions and the box below in engine space. Its upper end (224,
    // 128) is engine (224, 96), the top-left corner of the block in column 7. The box reaches x
    // 226, 2 px into the block, and its lower side at 90 is 6 px under the block's top, so without
    // the slope the block is a wall.
    auto slope = zerv::Slope::create(engine::Vec2(192, 160), engine::Vec2(224, 128), false, false);
    ASSERT_TRUE(slope);
    layer->addChild(slope.get());
    ObjectMovement::SlopeList slopes;
    slopes.add(slope.get());
    // Lower-left, upper-left, upper-right, lower-right.
    const zerv::Vertex4 box({210, 90}, {210, 106}, {226, 106}, {226, 90});
    for (const bool withSlope : {false, true}) {
        SCOPED_TRACE(withSlope);
        bool hitWall = false;
        bool hitFloor = false;
        bool left = false;
        // Goes in as true for the side being moved to and is changed by the call: it stays set
        // when the block stops the move and is cleared when the slope leads up onto it.
        bool right = true;
        walker->getObjectMovement()->checkWallAndFloor(hitWall, hitFloor, {box}, {},
                                                       withSlope ? &slopes : nullptr, engine::Vec2(1, 0),
                                                       engine::Vec2::ZERO, left, right);
        EXPECT_EQ(hitWall, !withSlope);
        EXPECT_EQ(right, !withSlope);
    }
    layer->removeChild(slope.get(), true);
}

TEST_F(TemplateMoveTest, WithoutGravityTilesAreNoFloorButSlopesAre) {
    Object* walker = walkerOnFloor(WALKER, 60);
    ObjectMovement* movement = walker->getObjectMovement();
    const engine::Rect box = wallBox(walker);
    std::vector<zerv::Vertex4> areas;
    walker->getTimelineList(0, areas);
    // A slope under the box's leading corner (scene positions).
    auto slope = zerv::Slope::create(engine::Vec2(box.getMaxX() - 8, kFloorTop + 2),
                                     engine::Vec2(box.getMaxX() + 8, kFloorTop - 2), false, false);
    ASSERT_TRUE(slope);
    layer->addChild(slope.get());
    ObjectMovement::SlopeList slopes;
    slopes.add(slope.get());
    struct Case {
        engine::Vec2 gravity;
        bool withSlope;
        bool floor;
    };
    const Case cases[] = {
        {{0, -1}, false, true},
        {{0, 0}, false, false},
        {{0, 0}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gravity.y << (c.withSlope ? " slope" : ""));
        // Set on the movement itself, not on the scene, so the cases differ in nothing but what
        // the check sees. Without gravity the same tiles under the box no longer count as floor,
        // while a slope still does.
        movement->setGravity(c.gravity);
        // Both results start as the opposite of what is expected, so a call that left them
        // untouched would fail.
        bool hitWall = true;
        bool hitFloor = !c.floor;
        bool left = false;
        bool right = false;
        movement->checkWallAndFloor(hitWall, hitFloor, areas, {}, c.withSlope ? &slopes : nullptr,
                                    engine::Vec2(1, 0), engine::Vec2::ZERO, left, right);
        EXPECT_FALSE(hitWall);
        EXPECT_EQ(hitFloor, c.floor);
    }
    layer->removeChild(slope.get(), true);
}

}  // namespace
}  // namespace objecttest
