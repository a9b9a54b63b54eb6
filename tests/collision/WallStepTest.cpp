// The wall step of one record: the buried push-out, the step count, tiles
// walled on one side, the touched sides and tile walls, the tile walls
// ahead, other objects' wall areas and carrying, and that the step leaves
// the owner's position alone while other threads read it.

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "WallStepTestSupport.h"
#include "collision/CollisionQuery.h"
#include "collision/LimitTileSet.h"
#include "collision/LimitTileSetList.h"
#include "collision/LockObjList.h"
#include "object/ObjectMovement.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using wallstep::Actor;
using wallstep::Cell;
using wallstep::recordOf;
using zerv::ObjectCollision;
using zerv::WallHitInfo;
using HitTileWall = ObjectCollision::HitTileWall;

constexpr int UP = 1;
constexpr int LEFT = 2;
constexpr int RIGHT = 4;
constexpr int DOWN = 8;

class WallStepTest : public wallstep::ResolveFixture {
protected:
    struct Step {
        Vec2 moved;
        int wallBit = 0;
        std::vector<HitTileWall> touched;
        std::vector<HitTileWall> ahead;
    };
    // The owner's record where the move (scene axes, y down) took it.
    // The pass's wall tiles are the layer's unless given.
    Step step(Actor& owner, const Rect& box, const Vec2& move, const ObjectCollision::TileList* given = nullptr) {
        zerv::LockObjList lockList;
        // The owner's wall area stands where the record is: the step asks
        // for the tiles around it as it walks.
        owner.setWall(box);
        WallHitInfo record = recordOf(box, &owner);
        ObjectCollision::TileList tiles = given ? *given : allTiles();
        Step out;
        int slopeBit = 0;
        out.moved = owner.getObjectWallCollision()->newUpdateWallHitInfo(
            lockList, record, out.wallBit, &out.touched, &out.ahead, slopeBit, move, nullptr, nullptr, tiles,
            nullptr, true);
        return out;
    }
    // Standing still as far as carrying goes.
    static void still(Actor& actor, const Vec2& position) {
        actor.setPosition(position);
        actor.setOldPosition2(position);
    }
};

bool sameWalls(const std::vector<HitTileWall>& a, const std::vector<HitTileWall>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].wallBit != b[i].wallBit || a[i].tile != b[i].tile) return false;
    return true;
}

TEST_F(WallStepTest, ABuriedRecordIsPushedOutOnceThenHeldUntilAStepEndsNormally) {
    place({{1, 5}, {2, 5}, {3, 5}});  // a floor row from y 192 to 224
    auto hero = actor();
    still(*hero, Vec2(300, 100));
    // Falling 4 to (72, 196): it was already inside the middle tile.
    const Rect box(72, 196, 16, 16);
    Step first = step(*hero, box, Vec2(0, 4));
    EXPECT_NEAR(first.moved.x, 0, 1e-4);
    EXPECT_NEAR(first.moved.y, 28, 1e-4);  // out over the floor's top (224)
    EXPECT_TRUE(hero->getBuriedInWallFlag());
    // Still buried: held where it was.
    Step second = step(*hero, box, Vec2(0, 4));
    EXPECT_EQ(second.moved, Vec2(0, 4));
    EXPECT_TRUE(hero->getBuriedInWallFlag());
    // A step in the open clears the mark.
    step(*hero, Rect(300, 300, 16, 16), Vec2(0, 4));
    EXPECT_FALSE(hero->getBuriedInWallFlag());
}

TEST_F(WallStepTest, StepCountFollowsTheSweptBoxAndTheScene) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const int most = 4096;  // the most steps of a record in a frame
    struct Case {
        const char* what;
        Rect swept;
        Size record;
        Vec2 move;
        float scene;
        int steps;
    } cases[] = {
        {"16 x 16 moving 32 right", Rect(0, 0, 48, 16), Size(16, 16), Vec2(32, 0), 640, 5},
        {"no move", Rect(0, 0, 16, 16), Size(16, 16), Vec2::ZERO, 640, 2},
        {"a small move", Rect(0, 0, 18, 16), Size(16, 16), Vec2(2, 0), 640, 2},
        {"more steps than the scene is long: one per pixel of the diagonal", Rect(0, 0, 90, 16), Size(2, 2),
         Vec2(88, 0), 100, 91},
        {"a move longer than the scene: as many steps as the scene is long", Rect(0, 0, 1616, 16), Size(16, 16),
         Vec2(1600, 0), 100, 100},
        {"a million pixels in a 640 x 480 scene", Rect(0, 0, 1e6f + 16, 16), Size(16, 16), Vec2(1e6f, 0), 800, 800},
        {"a tiny record on a long move (a ratio past int)", Rect(0, 0, 1e6f, 16), Size(0.03f, 0.03f),
         Vec2(1e6f, 0), 800, 800},
        {"no scene: a million pixels in the most steps", Rect(0, 0, 1e6f, 16), Size(16, 16), Vec2(1e6f, 0), 0,
         most},
        {"a scene longer than the most steps", Rect(0, 0, 9000, 16), Size(1, 1), Vec2(9000, 0), 20000, most},
        {"a box that is not a number", Rect(0, 0, nan, 16), Size(16, 16), Vec2(1, 0), 640, 2},
        {"an endless box", Rect(0, 0, inf, 16), Size(16, 16), Vec2(inf, 0), 640, 2},
        {"a scene length that is not a number", Rect(0, 0, 1616, 16), Size(16, 16), Vec2(1600, 0), nan, 1616},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ObjectCollision::getWallStepCount(c.swept, c.record, c.move, c.scene), c.steps) << c.what;
}

TEST_F(WallStepTest, AMillionPixelMoveInOneFrameEndsWhereTheMoveTakesIt) {
    auto hero = actor();
    still(*hero, Vec2(300, 100));
    // From (32, 32) in the open a million pixels right: the record walks
    // the scene's length in steps, not a million, and ends where the move
    // took it.
    const Step far = step(*hero, Rect(32 + 1e6f, 32, 16, 16), Vec2(1e6f, 0));
    EXPECT_EQ(far.moved, Vec2::ZERO);
    EXPECT_EQ(far.wallBit, 0);
}

TEST_F(WallStepTest, ATopOnlyTileStopsOnlyWhatFallsOntoIt) {
    place({{2, 5, wallstep::TOP_ONLY}});  // top at y 224
    auto hero = actor();
    still(*hero, Vec2(300, 100));
    struct Case {
        const char* what;
        Rect box;
        Vec2 move;  // scene axes: positive y falls
        Vec2 moved;
        int wallBit;
    } cases[] = {
        {"falling onto it", Rect(70, 220, 16, 16), Vec2(0, 8), Vec2(0, 4), DOWN},
        {"coming up through it", Rect(70, 200, 16, 16), Vec2(0, -8), Vec2::ZERO, 0},
        {"starting 2 below its top", Rect(70, 214, 16, 16), Vec2(0, 8), Vec2::ZERO, 0},
    };
    for (const Case& c : cases) {
        const Step out = step(*hero, c.box, c.move);
        EXPECT_EQ(out.moved, c.moved) << c.what;
        EXPECT_EQ(out.wallBit, c.wallBit) << c.what;
        const std::vector<HitTileWall> touched =
            c.wallBit ? std::vector<HitTileWall>{{DOWN, tile(2, 5)}} : std::vector<HitTileWall>{};
        EXPECT_TRUE(sameWalls(out.touched, touched)) << c.what;
    }
}

TEST_F(WallStepTest, TouchedSidesComeFromTilesOnly) {
    place({{1, 5}});  // x 32 to 64
    auto hero = actor(R"("group": 0, "collideWithTileGroupBit": 255, "collideWithObjectGroupBit": 2)");
    auto other = actor(R"("group": 1, "collideWithObjectGroupBit": 1)");
    still(*hero, Vec2(300, 100));
    // The record touches the tile on its left and the other's area on its
    // right.
    other->setWall(Rect(80, 200, 16, 16));
    hero->getObjectWallCollision()->addObject(other.get());
    const Step out = step(*hero, Rect(64, 200, 16, 16), Vec2::ZERO);
    EXPECT_EQ(out.moved, Vec2::ZERO);
    EXPECT_EQ(out.wallBit, LEFT);
    EXPECT_TRUE(sameWalls(out.touched, {{LEFT, tile(1, 5)}}));
}

TEST_F(WallStepTest, TileWallsAheadFollowTheMoveElseTheDisplayDirection) {
    place({{3, 5}});  // x 96 to 128
    auto hero = actor();
    still(*hero, Vec2(300, 100));
    const Rect box(56, 200, 16, 16);  // one tile width short of the wall
    struct Case {
        const char* what;
        Vec2 move;
        int direction;
        bool ahead;
    } cases[] = {
        {"moving right", Vec2(4, 0), 0, true},
        {"moving left", Vec2(-4, 0), 0, false},
        {"facing right", Vec2::ZERO, 6, true},
        {"no move and no direction", Vec2::ZERO, 0, false},
    };
    for (const Case& c : cases) {
        hero->setDispDirection(c.direction);
        const Step out = step(*hero, box, c.move);
        const std::vector<HitTileWall> expected =
            c.ahead ? std::vector<HitTileWall>{{RIGHT, tile(3, 5)}} : std::vector<HitTileWall>{};
        EXPECT_TRUE(sameWalls(out.ahead, expected)) << c.what;
    }
}

TEST_F(WallStepTest, AnotherObjectsAreaStopsTheRecordOnlyOnTheSameLayer) {
    auto hero = actor(R"("group": 0, "collideWithObjectGroupBit": 2)");
    auto other = actor(R"("group": 1, "collideWithObjectGroupBit": 1)");
    still(*hero, Vec2(300, 100));
    other->setWall(Rect(52, 200, 16, 16));
    for (const int layerId : {1, 3}) {
        other->setLayerId(layerId);
        hero->getObjectWallCollision()->addObject(other.get());
        // Moving 8 right to (40, 200): the other's left edge is at 52.
        const Step out = step(*hero, Rect(40, 200, 16, 16), Vec2(8, 0));
        EXPECT_EQ(out.moved, layerId == 1 ? Vec2(-4, 0) : Vec2::ZERO) << layerId;
    }
}

class CarryTest : public WallStepTest {
protected:
    void SetUp() override {
        WallStepTest::SetUp();
        platform = actor(R"("group": 1, "collideWithObjectGroupBit": 1)");
        rider = actor(R"("group": 0, "collideWithObjectGroupBit": 2)");
        auto movement = zerv::ObjectMovement::create(rider.get());
        movement->setCanMoveLift(true);
        rider->setObjectMovement(movement.get());
        platform->setObjectMovement(zerv::ObjectMovement::create(platform.get()).get());
    }
    void TearDown() override {
        platform = nullptr;
        rider = nullptr;
        WallStepTest::TearDown();
    }
    // The platform's top record at box, the rider standing on it.
    void stand(const Rect& box) {
        platform->getObjectCollision()->getWallHitInfoGroup()->remove();
        platform->getObjectCollision()->getWallHitInfoGroup()->addWallHitInfo(collisiontest::quadOf(box));
        rider->setWall(Rect(box.origin.x + 20, box.getMaxY(), 16, 32));
        ObjectCollision* walls = platform->getObjectWallCollision();
        walls->addObject(rider.get());
        walls->getUpWallObjectList()->add(rider.get());
    }
    engine::RefPtr<Actor> platform, rider;
};

TEST_F(CarryTest, ARiderKeepsItsWholePixelDistanceToAMovingPlatform) {
    stand(Rect(100, 100, 64, 16));
    rider->setPosition(Vec2(130.5f, 250));
    platform->setOldPosition2(Vec2(200, 150));
    platform->setPosition(Vec2(204.7f, 150));
    step(*platform, Rect(100, 100, 64, 16), Vec2(4.7f, 0));
    // Moved by 4.7 to 135.2, then back inside the pixel that keeps the
    // platform 70 whole pixels ahead of it, as before the move.
    EXPECT_NEAR(rider->getPosition().x, 134.99f, 1e-3);
    EXPECT_NEAR(rider->getPosition().y, 250, 1e-3);
    EXPECT_EQ(static_cast<int>(platform->getPosition().x) - static_cast<int>(rider->getPosition().x), 70);
    EXPECT_TRUE(platform->getObjectMovement()->getObjectMoveLiftList()->contains(rider.get()));
}

TEST_F(CarryTest, ARiderKeepsItsOwnYWhileThePlatformRises) {
    stand(Rect(100, 104, 64, 16));
    rider->setPosition(Vec2(130.5f, 250));
    platform->setOldPosition2(Vec2(200, 150));
    platform->setPosition(Vec2(200, 146));
    step(*platform, Rect(100, 104, 64, 16), Vec2(0, -4));
    EXPECT_NEAR(rider->getPosition().x, 130.5f, 1e-3);
    EXPECT_NEAR(rider->getPosition().y, 250, 1e-3);
    EXPECT_TRUE(platform->getObjectMovement()->getObjectMoveLiftList()->contains(rider.get()));
}

TEST_F(WallStepTest, TheStepNeverMovesItsOwnerWhileOthersReadIt) {
    place({{2, 5, wallstep::TOP_ONLY}});
    auto hero = actor();
    still(*hero, Vec2(300, 100));
    const engine::Node* player = hero->getPlayer();
    const Vec2 at = player->getPosition();
    std::atomic<bool> done{false};
    std::atomic<int> changed{0};
    std::thread reader([&] {
        while (!done.load()) {
            if (player->getPosition() != at) changed.fetch_add(1);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Corrected by the tile: the candidates are asked for around the
        // moved record.
        const Step out = step(*hero, Rect(70, 220, 16, 16), Vec2(0, 8));
        ASSERT_EQ(out.moved, Vec2(0, 4));
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(changed.load(), 0);
    EXPECT_EQ(player->getPosition(), at);
}

TEST_F(WallStepTest, SideListsTakeAreasWithinSixTenthsOnBothSides) {
    auto hero = actor(R"("group": 0, "collideWithObjectGroupBit": 2)");
    auto other = actor(R"("group": 1, "collideWithObjectGroupBit": 1)");
    const WallHitInfo record = recordOf(Rect(100, 100, 16, 16));
    struct Case {
        const char* what;
        Rect area;
        int side;  // 0: none
    } cases[] = {
        {"0.5 to the right", Rect(116.5f, 100, 16, 16), RIGHT},
        {"0.7 to the right", Rect(116.7f, 100, 16, 16), 0},
        {"touching on the left", Rect(84, 100, 16, 16), LEFT},
        {"under it", Rect(100, 84, 16, 16), DOWN},
        {"0.5 above it", Rect(100, 116.5f, 16, 16), UP},
    };
    for (const Case& c : cases) {
        ObjectCollision::ObjectPointerList left, right, up, down;
        ObjectCollision* theirs = other->getObjectWallCollision();
        theirs->reset();
        other->setWall(c.area);
        ObjectCollision::updateSideWallObjectLists(record, hero.get(), {other.get()}, &left, &right, &up, &down);
        const std::pair<ObjectCollision::ObjectPointerList*, int> mine[] = {
            {&left, LEFT}, {&right, RIGHT}, {&up, UP}, {&down, DOWN}};
        for (const auto& [list, side] : mine) EXPECT_EQ(list->contains(other.get()), side == c.side) << c.what;
        // And the owner joins the other's opposite list.
        const std::pair<ObjectCollision::ObjectPointerList*, int> opposite[] = {
            {theirs->getRightWallObjectList(), LEFT},
            {theirs->getLeftWallObjectList(), RIGHT},
            {theirs->getDownWallObjectList(), UP},
            {theirs->getUpWallObjectList(), DOWN}};
        for (const auto& [list, side] : opposite) EXPECT_EQ(list->contains(hero.get()), side == c.side) << c.what;
    }
}

// One record of a walking object on a floor of top-only tiles, stopped by
// its limit area on the right, carrying an object that stands on it.
TEST_F(CarryTest, OneRecordMeetsFloorLimitAreaAndRider) {
    std::vector<Cell> floor;
    for (int column = 0; column < 7; ++column) floor.push_back({column, 6, wallstep::TOP_ONLY});  // top at 192
    place(floor);
    auto hero = actor(R"("group": 0, "collideWithTileGroupBit": 255, "collideWithObjectGroupBit": 2)");
    hero->setObjectMovement(zerv::ObjectMovement::create(hero.get()).get());
    auto limits = zerv::LimitTileSetList::create();
    limits->add(zerv::LimitTileSet::create(1, Rect(0, 0, 136, 384), Size(32, 32), sceneData(wallstep::SCENE)));
    zerv::LimitTile* right = limits->getLimitTileSetList()[0]->getLimitTileList()[1].get();
    ASSERT_EQ(right->getName(), "limitTileRight");
    hero->setLimitTileSetList(std::move(limits));
    // Where the wall area was, and where it is after walking 6 to the right.
    hero->getObjectCollision()->getOldWallHitInfoGroup()->addWallHitInfo(collisiontest::quadOf(Rect(100, 192, 32, 32)));
    hero->getObjectCollision()->getWallHitInfoGroup()->addWallHitInfo(collisiontest::quadOf(Rect(106, 192, 32, 32)));
    hero->setOldPosition2(Vec2(200, 100));
    hero->setPosition(Vec2(206, 100));
    rider = actor(R"("group": 1, "collideWithObjectGroupBit": 1)");
    auto movement = zerv::ObjectMovement::create(rider.get());
    movement->setCanMoveLift(true);
    rider->setObjectMovement(movement.get());
    rider->setWall(Rect(108, 224, 16, 16));
    rider->setPosition(Vec2(116.5f, 150));
    hero->getObjectWallCollision()->addObject(rider.get());
    hero->getObjectWallCollision()->getUpWallObjectList()->add(rider.get());

    // The pass's wall tiles: the layer's and the hero's limit tiles around
    // its wall area, swept back over the move.
    const ObjectCollision::TileList tiles =
        zerv::getLayerWallTileList(0, 1, hero.get(), Vec2(106, 191), Vec2(139, 225), Vec2(6, 0));
    const Step out = step(*hero, Rect(106, 192, 32, 32), Vec2(6, 0), &tiles);
    EXPECT_EQ(out.moved, Vec2(-2, 0));  // its right edge on the limit at 136
    EXPECT_EQ(out.wallBit, DOWN | RIGHT);
    EXPECT_TRUE(sameWalls(out.touched, {{DOWN, tile(3, 6)}, {DOWN, tile(4, 6)}, {RIGHT, right}}));
    EXPECT_NEAR(rider->getPosition().x, 122.5f, 1e-3);
    EXPECT_NEAR(rider->getPosition().y, 150, 1e-3);
    EXPECT_TRUE(hero->getObjectMovement()->getObjectMoveLiftList()->contains(rider.get()));
}

}  // namespace
