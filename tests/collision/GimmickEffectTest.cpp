// What gimmick tiles and slopes write into the objects on them during the
// wall pass: the touch count rule, the filters, the effects in order with a
// removal ending the walk, the slip and HP arithmetic, the area attribute
// by cell, and the removal and the cross-object HP adjustment left to the
// main thread when the passes run on workers.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "WallStepTestSupport.h"
#include "collision/LockObjList.h"
#include "collision/Slope.h"
#include "data/OthersSlopeData.h"
#include "data/PlayVariableData.h"
#include "data/TileData.h"
#include "object/ObjectMovement.h"

namespace {

using engine::Rect;
using engine::Vec2;
using wallstep::Actor;
using zerv::ObjectCollision;
using zerv::ObjectMovement;
using Var = zerv::data::EnumObjectSystemVariable;

// These are passed as the condition type of a walk over tiles and are compared with the
// conditionType in a tile's settings. A tile of the other type has no effect in that walk.
constexpr int WALL = 0;
constexpr int OVERLAP = 1;

// Settings of a gimmick tile: every object group is a target of both the
// effects and the touch count unless given.
engine::RefPtr<zerv::data::TileData> settings(const std::string& members) {
    rapidjson::Document doc;
    // The given members come before the defaults. rapidjson looks members up from the front, so a
    // name that occurs twice takes the given value: "objectGroupBit": 3 wins over the 255 that
    // follows it.
    const std::string text = "{" + members + (members.empty() ? "" : ",") +
                             R"("objectGroupBit": 255, "gimmickObjectGroupBit": 255,
                                "playerMoveType": 0, "changeTileType": 1})";
    doc.Parse(text.c_str());
    return zerv::data::TileData::create(doc);
}

// Lays six plain tiles in row 5, columns 0 to 5. Tests turn single tiles into gimmicks in place
// and walk heroes over them by calling the collision functions directly, so no frame start happens
// unless a test plays it.
class GimmickEffectTest : public wallstep::ResolveFixture {
protected:
    void SetUp() override {
        ResolveFixture::SetUp();
        std::vector<wallstep::Cell> cells;
        for (int column = 0; column < 6; ++column) cells.push_back({column, 5});
        place(cells);
    }

    // The tile at (column, 5) as a gimmick tile with the settings.
    zerv::Tile* gimmick(int column, const std::string& members) {
        // This is the placed tile itself, so tile(column, 5) returns it with these settings later,
        // and a second call for the same column replaces them.
        zerv::Tile* t = tile(column, 5);
        t->setTilesetType(zerv::data::TilesetData::EnumTilesetType::Gimmick);
        t->setTileData(settings(members).get());
        return t;
    }

    // An object with a movement (wall slip base 20), HP 5 of 10 and no area
    // attribute.
    engine::RefPtr<Actor> hero(const std::string& members = "") {
        auto made = actor(R"("group": 2, "collideWithTileGroupBit": 255, "hp": 5, "maxHp": 10)" +
                          (members.empty() ? "" : ", " + members));
        auto movement = ObjectMovement::create(made.get());
        movement->setWallSlip(ObjectMovement::Value::create(20.0f).get());
        made->setObjectMovement(movement.get());
        // Known start values: tests compare HP with 5, and an attribute of -1 means that no tile
        // has written one.
        made->getPlayObjectData()->setHp(5);
        made->getPlayObjectData()->setSystemVariableData(Var::AreaAttribute, -1);
        return made;
    }

    static float speed(const Actor& a) { return a.getObjectMovement()->getWallMoveSpeed()->getValue(); }
    static double hp(const Actor& a) { return a.getPlayObjectData()->getHp(); }
    static double attribute(const Actor& a) {
        return a.getPlayObjectData()->getVariableData(static_cast<int>(Var::AreaAttribute))->getValue();
    }
};

TEST_F(GimmickEffectTest, EachSettingWritesItsValueAndLaterTilesWin) {
    auto a = hero();
    // Empty lists change nothing.
    ObjectCollision::applyTileGimmicks(a.get(), {}, WALL, nullptr);
    ObjectCollision::SlopeList noSlopes;
    ObjectCollision::applySlopeGimmicks(a.get(), &noSlopes);
    // Taken after the empty walks and used below to show that 7 was not the speed from the start.
    const float baseSpeed = speed(*a);
    EXPECT_EQ(hp(*a), 5);
    EXPECT_EQ(attribute(*a), -1);

    // Both tiles are handled in one walk. The first writes five values; the second changes the
    // move speed alone, so the other four must survive it.
    ObjectCollision::applyTileGimmicks(
        a.get(),
        {gimmick(0,
                 R"("conditionType": 0, "moveSpeedChanged": true, "moveSpeedChange": 3, "jumpChanged": true,
                       "jumpChange": 4.5, "moveXFlag": true, "moveX": -1.5, "moveYFlag": true, "moveY": 2,
                       "gravityEffectChanged": true, "gravityEffectChange": 37.5)"),
         gimmick(1, R"("conditionType": 0, "moveSpeedChanged": true, "moveSpeedChange": 7)")},
        WALL, nullptr);
    ObjectMovement* m = a->getObjectMovement();
    EXPECT_NE(baseSpeed, 7.0f);
    EXPECT_EQ(speed(*a), 7.0f);  // the later tile
    EXPECT_EQ(m->getWallJump()->getValue(), 4.5f);
    EXPECT_EQ(m->getWallMoveX(), -1.5f);
    EXPECT_EQ(m->getWallMoveY(), 2.0f);
    EXPECT_EQ(m->getWallGravityEffect()->getValue(), 37.5f);  // a tile's fraction stays

    // A slope's change is a whole number.
    rapidjson::Document doc;
    doc.Parse(R"({"startX": 0, "startY": 100, "endX": 64, "endY": 68})");
    auto slopeData = zerv::data::OthersSlopeData::create(doc);
    slopeData->setObjectGroupBit(255);
    slopeData->setGravityEffectChanged(true);
    // Differs from the tile's 37.5, so the slope's own write can be told apart from the earlier
    // one.
    slopeData->setGravityEffectChange(40);
    auto slope = zerv::Slope::create(slopeData.get(), 1, sceneData(wallstep::SCENE));
    ASSERT_TRUE(slope);
    ObjectCollision::SlopeList slopes;
    slopes.add(slope.get());
    ObjectCollision::applySlopeGimmicks(a.get(), &slopes);
    EXPECT_EQ(m->getWallGravityEffect()->getValue(), 40.0f);

    // A slope of another group does nothing.
    slopeData->setObjectGroupBit(1);
    slopeData->setGravityEffectChange(10);
    ObjectCollision::applySlopeGimmicks(a.get(), &slopes);
    EXPECT_EQ(m->getWallGravityEffect()->getValue(), 40.0f);
}

TEST_F(GimmickEffectTest, SlipLeansFromItsBaseTowardsAHundred) {
    // The change is a percentage of the distance from the base slip to 100: 20 + (100 - 20) * 50 /
    // 100 = 60. A negative change moves away by the same measure, so -25 takes off 20 and reaches
    // 0.
    const struct {
        double change;
        float expected;
    } cases[] = {{50, 60.0f}, {-25, 0.0f}, {0, 20.0f}, {100, 100.0f}};
    for (const auto& c : cases) {
        // A new hero for each case, so the slip starts from its base of 20.
        auto a = hero();
        ObjectCollision::applyTileGimmicks(
            a.get(),
            {gimmick(
                0, R"("conditionType": 0, "slipChanged": true, "slipChange": )" + std::to_string(c.change))},
            WALL, nullptr);
        EXPECT_NEAR(a->getObjectMovement()->getWallSlip()->getValue(), c.expected, 1e-5) << c.change;
    }
}

TEST_F(GimmickEffectTest, HpStaysBetweenNoneAndTheMaximum) {
    // The sums 5 - 7 = -2 and 8 + 5 = 13 are cut to 0 and 10, while 9.5 lies within the range and
    // keeps its fraction.
    const struct {
        double hp, change, expected;
    } cases[] = {{5, -5, 0}, {5, -7, 0}, {8, 5, 10}, {8, 1.5, 9.5}};
    for (const auto& c : cases) {
        auto a = hero();
        a->getPlayObjectData()->setHp(c.hp);
        ObjectCollision::applyTileGimmicks(
            a.get(),
            {gimmick(0, R"("conditionType": 0, "hpChanged": true, "hpChange": )" + std::to_string(c.change))},
            WALL, nullptr);
        EXPECT_EQ(hp(*a), c.expected) << c.hp << " + " << c.change;
        // Once a frame for one tile, however many records touch it.
        ObjectCollision::applyTileGimmicks(a.get(), {tile(0, 5)}, WALL, nullptr);
        EXPECT_EQ(hp(*a), c.expected) << c.hp << " + " << c.change << ", twice";
    }
}

// Frames of 1/60 s at game speed 1 on a tile that hurts every half second.
TEST_F(GimmickEffectTest, APeriodicTileHurtsOnceAPeriodAndStartsAgainAfterBeingLeft) {
    zerv::Tile* t = gimmick(0, R"("conditionType": 0, "hpChanged": true, "hpChange": -1,
                                  "triggerPeriodically": true, "triggerPeriod": 0.5)");
    auto a = hero();
    // The refresh has to come before the walk, as it separates one frame's touch from the next;
    // without it, repeated walks would count as the same frame.
    const auto frames = [&](int count) {
        for (int frame = 0; frame < count; ++frame) {
            a->refreshHpChangeTrigger();  // the start of the object's frame
            ObjectCollision::applyTileGimmicks(a.get(), {t}, WALL, nullptr);
        }
    };
    // 29 frames are about 0.483 s, just short of the period; the 30th completes 0.5 s and takes
    // one HP.
    frames(29);
    EXPECT_EQ(hp(*a), 5);
    frames(1);
    EXPECT_EQ(hp(*a), 4);
    frames(29);
    // The count began again at the hit, so another 29 frames change nothing.
    EXPECT_EQ(hp(*a), 4);
    // One frame off the tile: the count starts again.
    a->refreshHpChangeTrigger();
    a->refreshHpChangeTrigger();
    // 29 frames had already been counted since the last hit. Had they been kept, the first of
    // these would bring HP down to 3.
    frames(29);
    EXPECT_EQ(hp(*a), 4);
    frames(1);
    EXPECT_EQ(hp(*a), 3);
}

TEST_F(GimmickEffectTest, RemovalEndsTheWalkAfterTheMovementValues) {
    // The hero must be affected by physics, or the friction checked below would not be written.
    auto a = hero(R"("physicsSettingFlag": true, "physicsSetting": {"physicsAffected": true})");
    // The first tile asks for everything at once to show the order: speed, jump, slip and friction
    // are written, then the removal stops the walk before HP, the area attribute and the second
    // tile.
    ObjectCollision::applyTileGimmicks(
        a.get(),
        {gimmick(0, R"("conditionType": 1, "getDead": true, "moveSpeedChanged": true, "moveSpeedChange": 3,
                       "jumpChanged": true, "jumpChange": 4, "slipChanged": true, "slipChange": 50,
                       "physicsFriction": 0.75, "hpChanged": true, "hpChange": -1, "areaAttributeFlag": true,
                       "areaAttribute": 6)"),
         gimmick(1, R"("conditionType": 1, "moveSpeedChanged": true, "moveSpeedChange": 9)")},
        OVERLAP, nullptr);
    ObjectMovement* m = a->getObjectMovement();
    // It would be 9 if the walk had gone on to the second tile.
    EXPECT_EQ(speed(*a), 3.0f);
    EXPECT_EQ(m->getWallJump()->getValue(), 4.0f);
    EXPECT_NEAR(m->getWallSlip()->getValue(), 60.0f, 1e-5);
    EXPECT_EQ(m->getWallFriction()->getValue(), 0.75f);
    EXPECT_EQ(hp(*a), 5);
    EXPECT_EQ(attribute(*a), -1);
    // The walk merely records the request; taking the object off its layer is left to
    // applyWallGimmickResults.
    EXPECT_TRUE(a->getWallGimmickRemovalRequested());
    // Nothing more touches an object on its way out.
    ObjectCollision::applyTileGimmicks(a.get(), {tile(1, 5)}, OVERLAP, nullptr);
    EXPECT_EQ(speed(*a), 3.0f);
}

TEST_F(GimmickEffectTest, FrictionComesFromEveryTileForAPhysicsAffectedObject) {
    // Friction needs no flag of its own in the tile's settings. On the object's side both
    // physicsSettingFlag and physicsAffected must be true; either one alone leaves the value as it
    // was.
    const struct {
        const char* members;
        float expected;
    } cases[] = {
        {R"("physicsSettingFlag": true, "physicsSetting": {"physicsAffected": true})", 0.75f},
        {R"("physicsSettingFlag": true, "physicsSetting": {"physicsAffected": false})", -1.0f},
        {R"("physicsSettingFlag": false, "physicsSetting": {"physicsAffected": true})", -1.0f},
    };
    for (const auto& c : cases) {
        auto a = hero(c.members);
        // A marker that differs from the tile's 0.75, so an untouched friction can be recognised.
        a->getObjectMovement()->getWallFriction()->setValue(-1.0f);
        ObjectCollision::applyTileGimmicks(
            a.get(), {gimmick(0, R"("conditionType": 0, "physicsFriction": 0.75)")}, WALL, nullptr);
        EXPECT_EQ(a->getObjectMovement()->getWallFriction()->getValue(), c.expected) << c.members;
    }
}

TEST_F(GimmickEffectTest, ConditionTypeAndGroupFilterTheEffects) {
    // An effect needs a tile whose condition type equals that of the walk and whose mask includes
    // the object's group. The mask 3 covers groups 0 and 1, so a hero in group 2 is passed over.
    const struct {
        const char* what;
        std::string members;
        int conditionType;
        bool applied;
    } cases[] = {
        {"wall tile by a wall record", R"("conditionType": 0)", WALL, true},
        {"overlap tile under the centre", R"("conditionType": 1)", OVERLAP, true},
        {"overlap tile by a wall record", R"("conditionType": 1)", WALL, false},
        {"wall tile under the centre", R"("conditionType": 0)", OVERLAP, false},
        {"no contact applies", R"("conditionType": 2)", WALL, false},
        {"another group", R"("conditionType": 0, "objectGroupBit": 3)", WALL, false},
    };
    for (const auto& c : cases) {
        auto a = hero();
        zerv::Tile* t = gimmick(0, c.members + R"(, "moveSpeedChanged": true, "moveSpeedChange": 3)");
        // The default speed is read, not assumed, so a filtered tile is checked against whatever
        // the movement started with.
        const float before = speed(*a);
        ObjectCollision::applyTileGimmicks(a.get(), {t}, c.conditionType, nullptr);
        EXPECT_EQ(speed(*a), c.applied ? 3.0f : before) << c.what;
    }
}

TEST_F(GimmickEffectTest, AreaAttributeComesFromTheCentreCellWhenGiven) {
    auto a = hero();
    // Both tiles carry an attribute, so the result tells which one was chosen.
    const std::vector<zerv::Tile*> tiles = {
        gimmick(2, R"("conditionType": 1, "areaAttributeFlag": true, "areaAttribute": 4)"),
        gimmick(3, R"("conditionType": 1, "areaAttributeFlag": true, "areaAttribute": 7)")};
    // The point holds a column and a row, not pixels. No tile in the list lies at (5, 5), so
    // neither attribute is taken.
    const Vec2 elsewhere(5, 5);
    ObjectCollision::applyTileGimmicks(a.get(), tiles, OVERLAP, &elsewhere);
    EXPECT_EQ(attribute(*a), -1);
    // Picks the earlier tile of the list, which shows that the cell decides here and not the order
    // of the walk.
    const Vec2 first(2, 5);
    ObjectCollision::applyTileGimmicks(a.get(), tiles, OVERLAP, &first);
    EXPECT_EQ(attribute(*a), 4);
    ObjectCollision::applyTileGimmicks(a.get(), tiles, OVERLAP, nullptr);
    EXPECT_EQ(attribute(*a), 7);  // the last with an attribute
}

TEST_F(GimmickEffectTest, AnObjectCountsItsFirstGimmickTileOnceAFrame) {
    auto a = hero();
    // Condition type 2 applies no effects, yet such a tile still registers touches, so these tiles
    // test the counting alone.
    zerv::Tile* first = gimmick(0, R"("conditionType": 2)");
    zerv::Tile* second = gimmick(1, R"("conditionType": 2)");
    zerv::Tile* overlapOnly = gimmick(2, R"("conditionType": 1)");
    // A second frame shows that clearing the object's flag lets it count again.
    for (int frame = 0; frame < 2; ++frame) {
        a->setTileTouchCounted(false);  // the start of the object's frame
        for (zerv::Tile* t : {first, second, overlapOnly}) {
            t->setTouchTrigger(false);
            t->setTouchCount(0);
        }
        ObjectCollision::applyTileGimmicks(a.get(), {first, second}, WALL, nullptr);
        // The reversed order offers the second tile first, but the object has used up its count
        // for this frame, so that tile gets a trigger and no count.
        ObjectCollision::applyTileGimmicks(a.get(), {second, first}, WALL, nullptr);
        ObjectCollision::applyTileGimmicks(a.get(), {overlapOnly}, OVERLAP, nullptr);
        EXPECT_TRUE(first->getTouchTrigger());
        EXPECT_TRUE(second->getTouchTrigger());
        EXPECT_EQ(first->getTouchCount(), 1) << "frame " << frame;
        EXPECT_EQ(second->getTouchCount(), 0) << "frame " << frame;
        // The trigger is the telling check: a count of 0 could also come from the object's limit,
        // but a touched tile would have its trigger set.
        EXPECT_FALSE(overlapOnly->getTouchTrigger());
        EXPECT_EQ(overlapOnly->getTouchCount(), 0);
    }
    // A plain tileset's tile is no gimmick: no touch.
    zerv::Tile* plain = tile(4, 5);
    plain->setTileData(settings(R"("conditionType": 2)").get());
    // Clearing the flag rules out the limit of one count per frame as the reason for the missing
    // touch.
    a->setTileTouchCounted(false);
    ObjectCollision::applyTileGimmicks(a.get(), {plain}, WALL, nullptr);
    EXPECT_FALSE(plain->getTouchTrigger());
}

// Objects on two threads touch one tile in the same frame: each counts once.
TEST_F(GimmickEffectTest, PassesOnTwoThreadsCountOneTouchEach) {
    zerv::Tile* shared = gimmick(0, R"("conditionType": 0, "hpChanged": true, "hpChange": -1)");
    zerv::Tile* next = gimmick(1, R"("conditionType": 2)");
    std::vector<engine::RefPtr<Actor>> actors;
    // Each hero is walked by one thread alone, so the two tiles are what the threads share.
    for (int i = 0; i < 8; ++i) actors.push_back(hero());
    for (int frame = 0; frame < 50; ++frame) {
        // Flags and counts are reset before the workers start, and the counts are read after both
        // have been joined, so the main thread never touches them during a walk.
        for (auto& a : actors) a->setTileTouchCounted(false);
        shared->setTouchCount(0);
        next->setTouchCount(0);
        std::vector<std::thread> workers;
        for (int t = 0; t < 2; ++t) {
            // The index t is captured by value because the loop changes it while the worker may
            // still be starting.
            workers.emplace_back([&, t] {
                // One worker takes the even indices and the other the odd ones.
                for (size_t i = static_cast<size_t>(t); i < actors.size(); i += 2) {
                    ObjectCollision::applyTileGimmicks(actors[i].get(), {shared, next}, WALL, nullptr);
                    ObjectCollision::applyTileGimmicks(actors[i].get(), {next, shared}, WALL, nullptr);
                }
            });
        }
        for (std::thread& worker : workers) worker.join();
        // All eight heroes meet the shared tile first, so it gets 8 counts and the next tile none.
        // A lost increment would show as fewer than 8, and the 50 rounds give the threads many
        // chances to collide.
        ASSERT_EQ(shared->getTouchCount(), 8) << "frame " << frame;
        ASSERT_EQ(next->getTouchCount(), 0) << "frame " << frame;
    }
}

// A removal tile met in a wall pass on a worker thread: the object stays on
// its layer through the pass and leaves when the main thread takes the
// pass's results.
TEST_F(GimmickEffectTest, ARemovalFromAWorkerWaitsForTheMainThread) {
    gimmick(2, R"("conditionType": 0, "getDead": true)");
    gimmick(3, R"("conditionType": 0, "hpChanged": true, "hpChange": -2)");
    auto doomed = hero();
    auto hurt = hero();
    // Both must be on the layer, or the removal would have nothing to take away.
    for (auto* a : {doomed.get(), hurt.get()}) layer->addObject(a);
    // Standing on row 5 (top at y 224), over column 2 and column 3.
    doomed->setWall(Rect(70, 224, 16, 16));
    hurt->setWall(Rect(102, 224, 16, 16));
    doomed->setPosition(Vec2(70, 144));
    hurt->setPosition(Vec2(102, 144));
    // The lock list and all outputs are local to the call, so the two threads do not share them.
    const auto pass = [](Actor* a) {
        zerv::LockObjList lockList;
        zerv::lockObjListAdd(lockList, a);
        int tileBits = 0;
        int slopeBits = 0;
        bool buried = false;
        Vec2 moved;
        Vec2 returned;
        std::vector<ObjectCollision::HitTileWall> touched, ahead;
        ObjectCollision::ObjectPointerList left, right, up, down;
        // The reported contacts are dropped; the test looks at what the pass writes into the
        // objects.
        a->getObjectWallCollision()->updateWall(lockList, 0, 0, moved.x, moved.y, tileBits, touched, ahead,
                                                slopeBits, &left, &right, &up, &down, buried, returned);
    };
    std::thread first(pass, doomed.get());
    std::thread second(pass, hurt.get());
    first.join();
    second.join();

    EXPECT_TRUE(doomed->getWallGimmickRemovalRequested());
    // 5 - 2: an HP change to the pass's own object is made during the pass and does not wait for
    // the main thread.
    EXPECT_EQ(hp(*hurt), 3);
    const auto onLayer = [&](const Actor* a) {
        for (const auto& object : layer->getObjectList())
            if (object.get() == a) return true;
        return false;
    };
    // The removal is still pending here. The layer's object list is common to both passes, so it
    // stays unchanged until they have ended.
    EXPECT_TRUE(onLayer(doomed.get()));
    // Called for both objects, to show that one without a pending removal keeps its place.
    for (auto* a : {doomed.get(), hurt.get()}) a->applyWallGimmickResults();
    EXPECT_FALSE(onLayer(doomed.get()));
    EXPECT_TRUE(onLayer(hurt.get()));
    // Taking the results also clears the request, so it is not carried out again. The test's own
    // reference keeps the object alive after it has left the layer.
    EXPECT_FALSE(doomed->getWallGimmickRemovalRequested());
}

}  // namespace
