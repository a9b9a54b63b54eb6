// Moving one rectangle out of tiles, limit tiles and another object's wall
// areas: the wall limits, the per-axis sweep with its partial walls,
// limit tiles, step-up and pass-through, the buried push-outs, the push
// distances and the tile edge snap.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "WallStepTestSupport.h"
#include "collision/LimitTile.h"
#include "collision/WallHitInfoGroup.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using wallstep::Cell;
using wallstep::cellRect;
using wallstep::recordOf;
using zerv::ObjectCollision;
using zerv::WallHitInfo;

class TileResolutionTest : public wallstep::ResolveFixture {
protected:
    // The record of box swept by move (layer axes) from old against the
    // layer's tiles; the bounds it ends at.
    struct Swept {
        Rect box;
        bool pushedX = false;
        bool pushedY = false;
    };
    Swept sweep(const Rect& box, const Vec2& move, const ObjectCollision::TileList& tiles, float stepUp = 0,
                zerv::Object* owner = nullptr) {
        WallHitInfo record = recordOf(box, owner ? owner : hero.get());
        const Rect old(box.origin - move, box.size);
        Swept out;
        ObjectCollision::applySlopeCheckToWallHitInfo(record, out.pushedX, out.pushedY, stepUp, tiles, nullptr,
                                                      nullptr, move, old.origin - box.origin, old, false, false);
        out.box = record.getRect();
        return out;
    }
    void SetUp() override {
        ResolveFixture::SetUp();
        hero = actor();
    }
    void TearDown() override {
        hero = nullptr;
        ResolveFixture::TearDown();
    }
    engine::RefPtr<wallstep::Actor> hero;
};

TEST_F(TileResolutionTest, WallLimitsMeetTouchingEdgesButNotAShallowOverlap) {
    // The wall is shrunk by 0.6 before the test: a wall whose shrunk left
    // edge lies on the record's right edge meets it.
    const float touching = 15.4f;
    struct Case {
        const char* what;
        float wallX;
        bool meets;
    } cases[] = {
        {"shrunk edge on the record's edge", touching, true},
        {"0.5 of overlap is less than the shrink", 15.5f, false},
        {"well inside", 10.0f, true},
    };
    for (const Case& c : cases) {
        WallHitInfo record = recordOf(Rect(0, 0, touching + 0.6f, 16));
        EXPECT_EQ(ObjectCollision::updateWallHitInfoLimits(record, Vec2(c.wallX, 0), Size(10, 16)), c.meets) << c.what;
        EXPECT_EQ(record.wallRight == c.wallX + 0.6f, c.meets) << c.what;
        EXPECT_EQ(record.wallLeft, -10000.0f) << c.what;
    }
}

TEST_F(TileResolutionTest, SweepAgainstPartialAndFullWalls) {
    // Row 5 lies at y 192 to 224; column 2 at x 64 to 96.
    const Rect cell = cellRect(2, 5);
    struct Case {
        const char* what;
        wallstep::Kind kind;
        Rect box;  // where the move took the 16 x 16 rect
        Vec2 move;
        Vec2 expected;  // where it ends
        bool pushedX, pushedY;
    } cases[] = {
        {"left wall within the window stops a move right", wallstep::LEFT_ONLY, Rect(50, 200, 16, 16), Vec2(4, 0),
         Vec2(48, 200), true, false},
        {"left wall already 2 inside the old edge lets it go", wallstep::LEFT_ONLY, Rect(54, 200, 16, 16),
         Vec2(4, 0), Vec2(54, 200), false, false},
        {"a full wall stops it however deep", wallstep::FULL, Rect(54, 200, 16, 16), Vec2(4, 0), Vec2(48, 200),
         true, false},
        {"a left wall does not stop a move left", wallstep::LEFT_ONLY, Rect(62, 200, 16, 16), Vec2(-4, 0),
         Vec2(62, 200), false, false},
        {"through a whole tile in one move: back to the old x", wallstep::FULL, Rect(94, 200, 16, 16), Vec2(50, 0),
         Vec2(44, 200), true, false},
        {"lands on a top wall", wallstep::TOP_ONLY, Rect(70, 222, 16, 16), Vec2(0, -4), Vec2(70, 224), false, true},
        {"rises through a top wall", wallstep::TOP_ONLY, Rect(70, 210, 16, 16), Vec2(0, 4), Vec2(70, 210), false,
         false},
        {"moving down under a tile whose bottom is at its top", wallstep::FULL, Rect(70, 176, 16, 16),
         Vec2(0, -4), Vec2(70, 176), false, false},
        {"a bottom wall stops a rise", wallstep::BOTTOM_ONLY, Rect(70, 178, 16, 16), Vec2(0, 4), Vec2(70, 176),
         false, true},
    };
    for (const Case& c : cases) {
        place({{2, 5, c.kind}});
        const Swept out = sweep(c.box, c.move, {tile(2, 5)});
        EXPECT_EQ(out.box.origin, c.expected) << c.what;
        EXPECT_EQ(out.pushedX, c.pushedX) << c.what;
        EXPECT_EQ(out.pushedY, c.pushedY) << c.what;
    }
    EXPECT_EQ(cell, Rect(64, 192, 32, 32));
}

TEST_F(TileResolutionTest, TilesOfAnotherGroupAndForeignLimitTilesAreNoWalls) {
    place({{2, 5, wallstep::TOP_ONLY}});  // tile group 3
    auto other = actor(R"("group": 1, "collideWithTileGroupBit": 1)");
    EXPECT_EQ(sweep(Rect(70, 222, 16, 16), Vec2(0, -4), {tile(2, 5)}, 0, other.get()).box.origin, Vec2(70, 222));
    EXPECT_EQ(sweep(Rect(70, 222, 16, 16), Vec2(0, -4), {tile(2, 5)}).box.origin, Vec2(70, 224));

    // An unowned limit tile holds the player group only.
    auto limit = zerv::LimitTile::create(1, Size(32, 32));
    limit->setName("limitTileRight");
    limit->setPosition(Vec2(64, 192));
    EXPECT_EQ(sweep(Rect(50, 200, 16, 16), Vec2(4, 0), {limit.get()}).box.origin, Vec2(48, 200));
    EXPECT_EQ(sweep(Rect(50, 200, 16, 16), Vec2(4, 0), {limit.get()}, 0, other.get()).box.origin, Vec2(50, 200));
}

TEST_F(TileResolutionTest, LimitTilesByName) {
    struct Case {
        const char* name;
        Rect box;
        Vec2 move;
        Vec2 expected;
    } cases[] = {
        {"limitTileRight", Rect(50, 200, 16, 16), Vec2(4, 0), Vec2(48, 200)},
        {"limitTileLeft", Rect(90, 200, 16, 16), Vec2(-4, 0), Vec2(96, 200)},
        // Met in the X pass: back to the old x.
        {"limitTileUp", Rect(50, 200, 16, 16), Vec2(4, 0), Vec2(46, 200)},
        {"limitTileDown", Rect(70, 220, 16, 16), Vec2(0, -4), Vec2(70, 224)},
    };
    for (const Case& c : cases) {
        auto limit = zerv::LimitTile::create(1, Size(32, 32));
        limit->setName(c.name);
        limit->setPosition(Vec2(64, 192));
        const Swept out = sweep(c.box, c.move, {limit.get()});
        EXPECT_EQ(out.box.origin, c.expected) << c.name;
    }
}

TEST_F(TileResolutionTest, StepUpClimbsALowTileByAtMostTheSidewaysMove) {
    // The rect's bottom is 3 below the top of the tile in front of it.
    const Rect box(48, 221, 16, 16);
    place({{2, 5}});
    Swept out = sweep(box, Vec2(2, 0), {tile(2, 5)}, 4);
    EXPECT_TRUE(out.pushedY);
    EXPECT_EQ(out.box.origin, Vec2(48, 223));
    // Without step-up it is only stopped.
    out = sweep(box, Vec2(2, 0), {tile(2, 5)}, 0);
    EXPECT_EQ(out.box.origin, Vec2(48, 221));
    // A tile with another on top of it is not climbed.
    place({{2, 5}, {2, 4}});
    out = sweep(box, Vec2(2, 0), {tile(2, 5), tile(2, 4)}, 4);
    EXPECT_FALSE(out.pushedY);
    EXPECT_EQ(out.box.origin, Vec2(48, 221));
}

TEST_F(TileResolutionTest, BuriedQuartersDecideTheWayOut) {
    // The 32 x 32 rect at (48, 176) has its quarters in cells (1, 5) top
    // left, (2, 5) top right, (1, 6) bottom left and (2, 6) bottom right.
    const Rect box(48, 176, 32, 32);
    struct Case {
        const char* what;
        std::vector<Cell> cells;
        bool resolved;
    } cases[] = {
        {"nothing", {}, true},
        {"top left and bottom right", {{1, 5}, {2, 6}}, false},
        {"top right and bottom left", {{2, 5}, {1, 6}}, false},
        {"all four", {{1, 5}, {2, 5}, {1, 6}, {2, 6}}, false},
        {"top left alone", {{1, 5}}, true},
        {"both left", {{1, 5}, {1, 6}}, true},
    };
    for (const Case& c : cases) {
        place(c.cells);
        Rect rect = box;
        EXPECT_EQ(ObjectCollision::pushRectOutOfTiles(hero.get(), rect, allTiles()), c.resolved) << c.what;
        if (!c.resolved) continue;
        // Out: no shrunk tile meets it any more.
        for (const zerv::Tile* t : allTiles()) {
            const Rect r = t->convertToLayerSpaceRect();
            EXPECT_FALSE(Rect(r.origin.x + 0.6f, r.origin.y + 0.6f, 30.8f, 30.8f).intersectsRect(rect)) << c.what;
        }
    }
}

TEST_F(TileResolutionTest, BuriedInAnotherObjectsAreas) {
    auto group = zerv::WallHitInfoGroup::create(nullptr);
    group->addWallHitInfo(collisiontest::quadOf(Rect(100, 100, 32, 32)));
    // Overlapping the group's left edge: out to the left with a gap of 1.
    Rect rect(90, 108, 16, 16);
    EXPECT_TRUE(ObjectCollision::pushRectOutOfWallGroup(rect, Vec2(86, 108), Vec2(4, 0), *group));
    EXPECT_LE(rect.getMaxX(), 100.6f);
    // Wholly inside with no way back: not resolved.
    rect = Rect(108, 108, 16, 16);
    EXPECT_FALSE(ObjectCollision::pushRectOutOfWallGroup(rect, rect.origin, Vec2::ZERO, *group));

    // A group of no size takes the fewest steps instead of dividing by it.
    auto point = zerv::WallHitInfoGroup::create(nullptr);
    point->addWallHitInfo(collisiontest::quadOf(Rect(100, 100, 0, 0)));
    rect = Rect(90, 90, 16, 16);
    ObjectCollision::pushRectOutOfWallGroup(rect, Vec2(80, 80), Vec2(10, 10), *point);
    EXPECT_TRUE(std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y));
}

TEST_F(TileResolutionTest, PushDistancesAreZeroWithoutDirectionOrReach) {
    place({{2, 6}});
    const Rect above(70, 200, 16, 16);  // the tile lies wholly below
    EXPECT_EQ(ObjectCollision::getTilePushX(above, allTiles(), 0), 0);
    EXPECT_EQ(ObjectCollision::getTilePushY(above, allTiles(), 0), 0);
    EXPECT_EQ(ObjectCollision::getTilePushY(above, allTiles(), -1), 0);
    // Sunk 4 into the tile's top while falling: up by 4 and the margin.
    EXPECT_NEAR(ObjectCollision::getTilePushY(Rect(70, 188, 16, 16), allTiles(), -1), 4.0f, 1e-4f);
}

TEST_F(TileResolutionTest, TileEdgeSnapStaysBelowSixTenths) {
    place({{2, 6}, {4, 5}});  // a floor at y 192; a wall from x 128
    struct Case {
        const char* what;
        Rect rect;
        bool snaps;
        Vec2 correction;
    } cases[] = {
        {"0.3 above the floor", Rect(70, 192.3f, 16, 16), true, Vec2(0, 192.3f - 192)},
        {"0.59 above", Rect(70, 192.59f, 16, 16), true, Vec2(0, 192.59f - 192)},
        {"0.6 above", Rect(70, 192.6f, 16, 16), false, Vec2::ZERO},
        {"0.5 into the wall on the right", Rect(112.5f, 200, 16, 16), true, Vec2(0.5f, 0)},
        {"0.6 into it", Rect(112.6f, 200, 16, 16), false, Vec2::ZERO},
    };
    for (const Case& c : cases) {
        Vec2 correction(9, 9);
        EXPECT_EQ(ObjectCollision::snapRectToTileEdges(c.rect, correction, allTiles(), c.rect, hero.get(), false),
                  c.snaps)
            << c.what;
        EXPECT_EQ(correction, c.correction) << c.what;
    }
    // No floor probe when asked not to.
    Vec2 correction;
    EXPECT_FALSE(ObjectCollision::snapRectToTileEdges(Rect(70, 192.3f, 16, 16), correction, allTiles(),
                                                      Rect(70, 192.3f, 16, 16), hero.get(), true));
}

TEST_F(TileResolutionTest, EmptySlopeListsTouchNothing) {
    ObjectCollision::SlopeList slopes;
    WallHitInfo record = recordOf(Rect(10, 10, 16, 16), hero.get());
    bool lower = true;
    bool upper = true;
    Vec2 move(4, 0);
    EXPECT_FALSE(ObjectCollision::pushRectOutOfSlopes(record, record.getRect(), lower, upper, &slopes, nullptr, move,
                                                      false, 0));
    EXPECT_FALSE(lower || upper);
    EXPECT_FALSE(ObjectCollision::updateSlopeContacts(hero.get(), lower, upper, &slopes, move, false));
    EXPECT_FALSE(lower || upper);
    float distance = 5;
    EXPECT_FALSE(ObjectCollision::getSlopeDistToUpper(&slopes, record.getRect(), distance));
    EXPECT_EQ(distance, 5);
}

TEST_F(TileResolutionTest, TileCentreIsFlooredInLayerSpace) {
    auto parent = engine::Node::create();
    parent->setPosition(Vec2(10, 20));
    auto node = engine::Node::create();
    node->setPosition(Vec2(5, 5));
    node->setContentSize(Size(33, 33));
    parent->addChild(node.get());
    Vec2 centre, min, max;
    EXPECT_EQ(ObjectCollision::getObjectTileCenter(node.get(), centre, min, max), Rect(15, 25, 33, 33));
    EXPECT_EQ(centre, Vec2(31, 41));
    EXPECT_EQ(min, Vec2(15, 25));
    EXPECT_EQ(max, Vec2(48, 58));
}

}  // namespace
