// The wall pass of one object: which objects take their wall areas, records
// resolved in turn from the correction so far, the side lists handed out,
// the tiles around the wall areas, and the groups kept between frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WallStepTestSupport.h"
#include "collision/LockObjList.h"
#include "collision/Tile.h"
#include "object/ObjectLoopMove.h"
#include "object/OthersLoopCourse.h"

namespace {

using engine::Rect;
using engine::Vec2;
using wallstep::Actor;
using zerv::Object;
using zerv::ObjectCollision;
using HitTileWall = ObjectCollision::HitTileWall;

constexpr int DOWN = 8;

class WallPassTest : public wallstep::ResolveFixture {
protected:
    struct Pass {
        Vec2 correction;
        int wallBit = 0;
        int slopeBit = 0;
        std::vector<HitTileWall> touched;
        bool buried = true;
        Vec2 returned{7, 7};
    };
    // One pass of the actor whose position moved by move (scene axes, y
    // down) this frame; the side lists given are the actor's own unless
    // sides is given.
    Pass pass(Actor& owner, const Vec2& move, Object::ObjectPointerList* sides = nullptr) {
        owner.setOldPosition(Vec2(300, 100));
        owner.setPosition(Vec2(300, 100) + move);
        zerv::LockObjList lockList;
        Pass out;
        std::vector<HitTileWall> ahead;
        Object::ObjectPointerList* left = sides ? sides : owner.getLeftWallObjectList();
        owner.getObjectWallCollision()->updateWall(lockList, 0, 0, out.correction.x, out.correction.y, out.wallBit,
                                                   out.touched, ahead, out.slopeBit, left, left, left, left,
                                                   out.buried, out.returned);
        return out;
    }
};

TEST_F(WallPassTest, WhoTakesWallAreasAndWhatThePassHandsOut) {
    place({{2, 5}});  // full tile, top at y 224
    struct Case {
        const char* what;
        std::string members;
        Vec2 correction;
        int wallBit;
        bool fullPass;  // the tiles it touches are listed even when they do not stop it
    } cases[] = {
        {"a tile-colliding object stands on the tile", R"("group": 1, "collideWithTileGroupBit": 255)", Vec2(0, 4),
         DOWN, true},
        {"a player-group object with no candidates and no tile group runs the pass",
         R"("group": 0, "collideWithTileGroupBit": 0)", Vec2::ZERO, 0, true},
        {"a non-player object with no candidates and no tile group passes",
         R"("group": 1, "collideWithTileGroupBit": 0)", Vec2::ZERO, 0, false},
    };
    for (const Case& c : cases) {
        auto hero = actor(c.members);
        hero->setWall(Rect(70, 220, 16, 16));
        const Pass out = pass(*hero, Vec2(0, 8));
        EXPECT_EQ(out.correction, c.correction) << c.what;
        EXPECT_EQ(out.wallBit, c.wallBit) << c.what;
        EXPECT_EQ(!out.touched.empty(), c.fullPass) << c.what;
        // Nothing in the pass sets these: they are what the reset left.
        EXPECT_FALSE(out.buried) << c.what;
        // Only the pass with wall areas hands out the returned position.
        EXPECT_EQ(out.returned, c.fullPass ? Vec2::ZERO : Vec2(7, 7)) << c.what;
        // The pass ends with the record emptied.
        ObjectCollision* walls = hero->getObjectWallCollision();
        EXPECT_EQ(walls->getWallHitInfoGroup()->getWallHitInfoListCount(), 0) << c.what;
        EXPECT_TRUE(walls->getObjectList().empty()) << c.what;
    }
}

TEST_F(WallPassTest, ACandidateIsListedOnceAndRemovalKeepsTheOthersInOrder) {
    auto hero = actor();
    auto a = actor();
    auto b = actor();
    auto c = actor();
    ObjectCollision* walls = hero->getObjectWallCollision();
    for (Object* candidate : {a.get(), b.get(), a.get(), c.get()}) walls->addObject(candidate);
    EXPECT_EQ(walls->getObjectList(), (std::vector<Object*>{a.get(), b.get(), c.get()}));
    walls->removeObject(hero.get());  // absent: nothing changes
    walls->removeObject(b.get());
    EXPECT_EQ(walls->getObjectList(), (std::vector<Object*>{a.get(), c.get()}));
}

TEST_F(WallPassTest, EachRecordStartsFromTheCorrectionOfTheRecordsBeforeIt) {
    place({{2, 5}, {3, 5}});
    auto hero = actor();
    // Two areas sunk 4 into the floor: the first lifts the object by 4, so
    // the second already stands and adds nothing.
    static_cast<collisiontest::AreaPlayer*>(hero->getPlayer())
        ->setAreas(0, {collisiontest::quadOf(Rect(70, 220, 16, 16)), collisiontest::quadOf(Rect(100, 220, 16, 16))});
    const Pass out = pass(*hero, Vec2(0, 8));
    EXPECT_EQ(out.correction, Vec2(0, 4));
    EXPECT_EQ(out.wallBit, DOWN);
}

TEST_F(WallPassTest, GivenSideListsAreClearedAndFilledFromThePass) {
    place({});
    auto hero = actor(R"("group": 1, "collideWithTileGroupBit": 0)");
    auto other = actor();
    hero->setWall(Rect(70, 220, 16, 16));
    Object::ObjectPointerList given;
    given.add(other.get());
    pass(*hero, Vec2::ZERO, &given);
    EXPECT_EQ(given.getCount(), 0);
}

TEST_F(WallPassTest, TheTileBoxReachesAPixelRightUpAndDownButNotLeft) {
    place({{2, 5}});  // x 64..96, y 192..224
    struct Case {
        const char* what;
        Rect area;
        bool found;
    } cases[] = {
        {"half a pixel left of the tile", Rect(47.5f, 200, 16, 16), true},
        {"half a pixel above the tile", Rect(70, 224.5f, 16, 16), true},
        {"half a pixel below the tile", Rect(70, 175.5f, 16, 16), true},
        {"half a pixel right of the tile", Rect(96.5f, 200, 16, 16), false},
    };
    for (const Case& c : cases) {
        auto hero = actor();
        hero->setWall(c.area);
        const ObjectCollision::TileList tiles = hero->getObjectWallCollision()->getWallCollisionTileList(Vec2::ZERO);
        EXPECT_EQ(std::count(tiles.begin(), tiles.end(), tile(2, 5)) == 1, c.found) << c.what;
    }
    // The offset moves the areas first.
    auto hero = actor();
    hero->setWall(Rect(20, 200, 16, 16));
    const ObjectCollision::TileList moved = hero->getObjectWallCollision()->getWallCollisionTileList(Vec2(40, 0));
    EXPECT_EQ(std::count(moved.begin(), moved.end(), tile(2, 5)), 1);
}

TEST_F(WallPassTest, LateUpdateKeepsThePreviousRecordsAndRefillsTheOthers) {
    auto hero = actor(R"("group": 1, "collideWithTileGroupBit": 255)");
    ObjectCollision* walls = hero->getObjectWallCollision();
    hero->setWall(Rect(10, 10, 8, 8));
    walls->initWallHitInfoGroup();
    hero->setWall(Rect(20, 10, 8, 8));
    walls->lateUpdateWallHitInfoGroup();
    EXPECT_EQ(walls->getPrevWallHitInfoGroup()->getWallHitInfo(0).boundMin, Vec2(10, 10));
    EXPECT_EQ(walls->getWallHitInfoGroup()->getWallHitInfo(0).boundMin, Vec2(20, 10));
    EXPECT_EQ(walls->getOldWallHitInfoGroup()->getWallHitInfo(0).boundMin, Vec2(20, 10));

    // Colliding with nothing: the areas are not taken.
    auto ghost = actor(R"("group": 1, "collideWithTileGroupBit": 0, "collideWithObjectGroupBit": 0)");
    ghost->setWall(Rect(10, 10, 8, 8));
    ghost->getObjectWallCollision()->lateUpdateWallHitInfoGroup();
    EXPECT_EQ(ghost->getObjectWallCollision()->getWallHitInfoGroup()->getWallHitInfoListCount(), 0);
}

TEST_F(WallPassTest, AttackAreasMarkTheTilesOfTheMaskedGroupsThatHaveData) {
    // No tile data on the full cell; the top-only cell is tile group 3, the
    // left-only cell group 0.
    place({{2, 5}, {3, 5, wallstep::TOP_ONLY}, {4, 5, wallstep::LEFT_ONLY}, {5, 5, wallstep::LEFT_ONLY}});
    auto hero = actor();
    // Over columns 2 to 4, and a line of no width over column 5.
    static_cast<collisiontest::AreaPlayer*>(hero->getPlayer())
        ->setAreas(2, {collisiontest::quadOf(Rect(70, 200, 80, 8)), collisiontest::quadOf(Rect(170, 200, 0, 8))});
    struct Case {
        int mask;
        bool marked[4];  // columns 2 to 5
    } cases[] = {
        {1 << 3 | 1 << 0, {false, true, true, false}},
        {1 << 3, {false, true, false, false}},
        {1 << 5, {false, false, false, false}},
    };
    for (const Case& c : cases) {
        for (int column = 2; column <= 5; ++column) tile(column, 5)->setTouchAttackBox(false);
        hero->getObjectWallCollision()->checkAttackHitWall(c.mask);
        for (int column = 2; column <= 5; ++column)
            EXPECT_EQ(tile(column, 5)->getTouchAttackBox(), c.marked[column - 2]) << c.mask << " column " << column;
    }
}

// A loop course whose tests answer as a case says, and a loop move that
// records how it was started.
class AnsweringCourse : public zerv::OthersLoopCourse {
public:
    bool enter = false, exit = false, onPath = false, upper = false;
    Vec2 position;
    Rect getRect() const override { return Rect(0, 0, 512, 384); }
    bool checkHitEnter(Object*, const Vec2&, const Vec2&) const override { return enter; }
    bool checkHitExit(Object*, const Vec2&, const Vec2&) const override { return exit; }
    bool checkHit(Object*, const Vec2&, const Vec2&, Vec2& at, bool& onUpper) const override {
        at = position;
        onUpper = upper;
        return onPath;
    }
};

class RecordingLoopMove : public zerv::ObjectLoopMove {
public:
    RecordingLoopMove() = default;
    void startMove(zerv::OthersLoopCourse* course, bool reverse) override { starts.push_back({course, reverse}); }
    std::vector<std::pair<zerv::OthersLoopCourse*, bool>> starts;
};

TEST_F(WallPassTest, ALoopCourseIsEnteredBeforeItIsLeftAndElseStoodOn) {
    struct Case {
        const char* what;
        bool enter, exit, onPath, upper;
        int starts;  // -1 none, 0 forwards, 1 reversed
        Vec2 position;
        int slopeBit;
    } cases[] = {
        {"enter and exit both hold: forwards", true, true, false, false, 0, Vec2(300, 100), 0},
        {"only the exit holds: reversed", false, true, false, false, 1, Vec2(300, 100), 0},
        {"on the path's upper side", false, false, true, true, -1, Vec2(40, 50), 8},
        {"on the path's lower side: 7 higher", false, false, true, false, -1, Vec2(40, 43), 1},
        {"nowhere near", false, false, false, false, -1, Vec2(300, 100), 0},
    };
    for (const Case& c : cases) {
        auto hero = actor();
        hero->setWall(Rect(70, 200, 16, 16));
        hero->setPosition(Vec2(300, 100));
        auto loop = engine::makeRef<RecordingLoopMove>();
        hero->setObjectLoopMove(loop.get());
        auto course = engine::makeRef<AnsweringCourse>();
        course->enter = c.enter;
        course->exit = c.exit;
        course->onPath = c.onPath;
        course->upper = c.upper;
        course->position = Vec2(40, 50);
        layer->setLoopCourseList({engine::RefPtr<zerv::OthersLoopCourse>(course.get())});
        hero->getObjectWallCollision()->updateLoopCourse();
        ASSERT_EQ(static_cast<int>(loop->starts.size()), c.starts < 0 ? 0 : 1) << c.what;
        if (c.starts >= 0) {
            EXPECT_EQ(loop->starts[0].first, course.get()) << c.what;
            EXPECT_EQ(loop->starts[0].second, c.starts == 1) << c.what;
        }
        EXPECT_NEAR(hero->getPosition().x, c.position.x, 1e-3) << c.what;
        EXPECT_NEAR(hero->getPosition().y, c.position.y, 1e-3) << c.what;
        EXPECT_EQ(hero->getSlopeBit(), c.slopeBit) << c.what;
    }
}

TEST_F(WallPassTest, TheCellUnderTheCentreNeedsATileSize) {
    auto hero = actor();
    // 384 high: y 300 lies in row 2 from the top, x 70 in column 2.
    const auto cell = ObjectCollision::getCentreCell(hero.get(), Vec2(70, 300));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->column, 2);
    EXPECT_EQ(cell->row, 2);
    for (const char* size : {R"("tileWidth": 0, "tileHeight": 32)", R"("tileWidth": 32, "tileHeight": 0)"}) {
        std::string json = wallstep::project();
        const std::string sizes = R"("tileWidth": 32, "tileHeight": 32)";
        json.replace(json.find(sizes), sizes.size(), size);
        loadProject(json);
        EXPECT_FALSE(ObjectCollision::getCentreCell(hero.get(), Vec2(70, 300))) << size;
    }
}

}  // namespace
