// Wall-contact records and their groups, whether a tile is a wall for an
// object, and which sides of two areas touch.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "CollisionTestSupport.h"
#include "collision/CollisionQuery.h"
#include "collision/LimitTile.h"
#include "collision/ObjectWallIntersect.h"
#include "collision/Tile.h"
#include "collision/WallHitInfoGroup.h"
#include "data/ObjectData.h"
#include "data/TileData.h"

namespace {

using collisiontest::quadOf;
using engine::Rect;
using engine::Vec2;
using zerv::ObjectWallIntersect;
using zerv::Vertex4;
using zerv::WallHitInfo;
using zerv::WallHitInfoGroup;
using WallType = ObjectWallIntersect::EnumWallType;

engine::RefPtr<zerv::data::ObjectData> definition(const std::string& members) {
    rapidjson::Document doc;
    doc.Parse((R"({"id": 1, "name": "o", "folder": false, )" + members + "}").c_str());
    return zerv::data::ObjectData::create(doc);
}

// --- records ---------------------------------------------------------------------------------

TEST(WallHitInfoTest, InitHitPutsEveryLimitTenThousandBeyondTheBox) {
    WallHitInfo record;
    record.boundMax = Vec2(16, 32);
    record.push = Vec2(3, 4);
    record.touchedTiles.push_back({1, nullptr});
    auto owner = collisiontest::TestObject::create(false);
    record.initHit(owner.get());

    const float expected[][2] = {
        {record.wallLeft, -10000},        {record.wallRight, 10016},        {record.wallDown, -10000},
        {record.wallUp, 10032},           {record.leftHalfDown, -10000},    {record.rightHalfUp, 10032},
        {record.lowerHalfLeft, -10000},   {record.upperHalfRight, 10016},   {record.minWallLeftEdge, 10016},
        {record.maxWallRightEdge, -10000}, {record.minWallBottomEdge, 10032}, {record.maxWallTopEdge, -9968},
    };
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(expected[i][0], expected[i][1]) << i;
    EXPECT_EQ(record.size, engine::Size(16, 32));
    EXPECT_EQ(record.push, Vec2::ZERO);
    EXPECT_EQ(record.owner, owner.get());
    EXPECT_TRUE(record.touchedTiles.empty());
}

TEST(WallHitInfoTest, AdjustHitWidensTheWholeBoxLimitsToTheCentre) {
    WallHitInfo record;
    record.boundMax = Vec2(16, 32);
    record.centre = Vec2(8, 16);
    record.initHit(nullptr);
    record.adjustHit();
    EXPECT_EQ(record.wallLeft, -10000);
    EXPECT_EQ(record.wallUp, 10032);
    record.wallLeft = 10;
    record.wallUp = 12;
    record.adjustHit();
    EXPECT_EQ(record.wallLeft, 8);
    EXPECT_EQ(record.wallUp, 16);
}

// On either side of zero the upper bound lies inside the rect, within a
// relative epsilon of its edge, and never below its origin.
TEST(WallHitInfoGroupTest, TheUpperBoundLiesJustInsideTheRectOnBothSidesOfZero) {
    const Rect cases[] = {Rect(0, 0, 30, 10),     Rect(-40, -30, 10, 20), Rect(-30, -10, 30, 10),
                          Rect(-5, -5, 10, 10),   Rect(-1e6f, 3, 2, 4),   Rect(1e6f, -1e6f, 1, 1)};
    for (const Rect& r : cases) {
        SCOPED_TRACE(testing::PrintToString(r.origin.x) + ", " + testing::PrintToString(r.origin.y));
        auto group = WallHitInfoGroup::create(nullptr);
        group->addWallHitInfo(quadOf(r));
        const Vec2 max = group->getBoundMax();
        EXPECT_LT(max.x, r.getMaxX());
        EXPECT_LT(max.y, r.getMaxY());
        EXPECT_GE(max.x, r.getMinX());
        EXPECT_GE(max.y, r.getMinY());
        EXPECT_GE(max.x, r.getMaxX() - std::max(std::abs(r.getMaxX()) * 2e-7f, 1e-30f));
        EXPECT_GE(max.y, r.getMaxY() - std::max(std::abs(r.getMaxY()) * 2e-7f, 1e-30f));
        EXPECT_EQ(group->getBoundMin(), r.origin);
    }
}

TEST(WallHitInfoGroupTest, QuadsBecomeNumberedRecordsWithAFlooredCentre) {
    auto group = WallHitInfoGroup::create(nullptr);
    group->addWallHitInfo(std::vector<Vertex4>{quadOf(Rect(0, 0, 10, 10)), quadOf(Rect(20, 0, 10, 10))});
    ASSERT_EQ(group->getWallHitInfoListCount(), 2);
    EXPECT_EQ(group->getWallHitInfo(0).id, 0);
    EXPECT_EQ(group->getWallHitInfo(1).id, 1);
    EXPECT_EQ(group->getWallHitInfo(1).centre, Vec2(25, 5));
    EXPECT_EQ(group->getWallHitInfo(1).wallRight, 10030);
    EXPECT_EQ(group->getRect(), Rect(0, 0, 30, 10));
    // The upper bound lies just inside the rect.
    EXPECT_LT(group->getBoundMax().x, 30);
    EXPECT_GT(group->getBoundMax().x, 30 - 1e-4f);
    EXPECT_EQ(group->getCenter(), Vec2(14, 4));

    auto single = WallHitInfoGroup::create(nullptr);
    single->addWallHitInfo(quadOf(Rect(0, 0, 16, 32)));
    EXPECT_EQ(single->getCenter(), Vec2(7, 15));

    // Records added as they are keep their ids.
    WallHitInfo copy = group->getWallHitInfo(1);
    copy.id = 9;
    single->addWallHitInfo(copy);
    EXPECT_EQ(single->findWallHitInfo(9).centre, Vec2(25, 5));
    EXPECT_EQ(single->getRect(), Rect(0, 0, 30, 32));

    group->remove();
    EXPECT_EQ(group->getWallHitInfoListCount(), 0);
    EXPECT_EQ(group->getRect(), Rect());
}

TEST(WallHitInfoGroupTest, AMissingRecordIsTheEmptyOneNeverStaleData) {
    auto group = WallHitInfoGroup::create(nullptr);
    group->addWallHitInfo(quadOf(Rect(5, 5, 10, 10)));
    // A caller writing into a miss must not change what the next miss gives.
    WallHitInfo& miss = group->findWallHitInfo(7);
    EXPECT_EQ(miss.id, 0);
    EXPECT_EQ(miss.wallLeft, 0);
    miss.wallLeft = 42;
    for (WallHitInfo* record : {&group->findWallHitInfo(3), &group->getWallHitInfo(1), &group->getWallHitInfo(-1)}) {
        EXPECT_EQ(record->wallLeft, 0);
        EXPECT_EQ(record->boundMax, Vec2::ZERO);
    }
    EXPECT_EQ(group->getWallHitInfo(0).boundMin, Vec2(5, 5));
}

// A plain tile of a tile group (none without tile data).
class GroupTile : public zerv::Tile {
public:
    explicit GroupTile(int group) {
        engine::Sprite::init();
        if (group < 0) return;
        rapidjson::Document doc;
        doc.Parse(("{\"tileGroup\": " + std::to_string(group) + "}").c_str());
        setTileData(zerv::data::TileData::create(doc).get());
    }
};

TEST(TileWallTest, LimitTilesHoldTheirOwnerOrThePlayerGroupOtherTilesByGroupBits) {
    auto hero = collisiontest::TestObject::create(false);
    hero->setObjectData(definition(R"("group": 0, "collideWithTileGroupBit": 4)").get());
    auto slime = collisiontest::TestObject::create(false);
    slime->setObjectData(definition(R"("group": 1, "collideWithTileGroupBit": 1)").get());
    auto unowned = zerv::LimitTile::create(1, engine::Size(32, 32));
    auto owned = zerv::LimitTile::create(1, engine::Size(32, 32));
    owned->setObject(slime.get());
    GroupTile plain(-1), group2(2), group34(34);

    struct Case {
        const zerv::Object* object;
        const zerv::Tile* tile;
        bool ignoreGroups;
        bool wall;
    };
    const Case cases[] = {
        {hero.get(), unowned.get(), false, true},  {slime.get(), unowned.get(), true, false},
        {nullptr, unowned.get(), true, false},     {slime.get(), owned.get(), false, true},
        {hero.get(), owned.get(), true, false},    {hero.get(), &group2, false, true},
        {slime.get(), &group2, false, false},      {slime.get(), &group2, true, true},
        {slime.get(), &plain, false, true},        {hero.get(), &plain, false, false},
        // Group 34 has no bit: no mask names it, only ignoring groups stops.
        {slime.get(), &group34, false, false},     {hero.get(), &group34, false, false},
        {hero.get(), &group34, true, true},
        {nullptr, &group2, false, false},          {nullptr, &group2, true, true},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_EQ(zerv::isTileWallForObject(c.object, c.tile, c.ignoreGroups), c.wall) << i;
    }
}

// Groups 0 to 31 have their bit; no other group has one, so no mask names
// it (group 32 is not group 0, nor -1 group 31).
TEST(GroupBitTest, OnlyGroupsZeroToThirtyOneHaveABit) {
    const int cases[][2] = {{0, 1}, {3, 8}, {31, INT32_MIN}, {-1, 0}, {32, 0}, {40, 0}, {INT32_MIN, 0},
                            {INT32_MAX, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(zerv::groupBit(c[0]), c[1]) << c[0];
        EXPECT_EQ(zerv::data::namesGroup(-1, c[0]), c[1] != 0) << c[0];
    }
}

// --- sides -------------------------------------------------------------------------------------

std::vector<WallType> typesOf(const ObjectWallIntersect::List& list) {
    std::vector<WallType> types;
    for (const auto& record : list) types.push_back(record->getWallType());
    return types;
}

TEST(ObjectWallIntersectTest, SidesOfTwoQuads) {
    constexpr WallType U = WallType::Up, L = WallType::Left, R = WallType::Right, D = WallType::Down;
    struct Case {
        const char* name;
        Rect a, b;
        std::vector<WallType> sidesA, sidesB;
    };
    const Case cases[] = {
        // Every edge meets the other quad's edges at the corners, and every
        // side also lies inside the other quad.
        {"identical", {10, 10, 20, 20}, {10, 10, 20, 20}, {U, L, R, D, U, D, L, R}, {U, L, R, D, U, D, L, R}},
        // No crossing: all four sides, zero points, in the order 0, 3, 1, 2.
        {"contained", {15, 15, 5, 5}, {10, 10, 20, 20}, {U, D, L, R}, {U, D, L, R}},
        // a's first corners inside b, it pokes out across b's down side
        // (c2-c3): a's left and right sides go, its up side stays.
        {"poke-in", {15, 25, 5, 10}, {10, 10, 20, 20}, {U}, {D}},
        {"apart", {50, 50, 5, 5}, {10, 10, 20, 20}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectWallIntersect::List a, b;
        EXPECT_TRUE(ObjectWallIntersect::getWallIntersect(quadOf(c.a), quadOf(c.b), &a, &b));
        EXPECT_EQ(typesOf(a), c.sidesA);
        EXPECT_EQ(typesOf(b), c.sidesB);
    }
}

TEST(ObjectWallIntersectTest, CrossingPointsAndTheOriginRule) {
    ObjectWallIntersect::List a, b;
    ObjectWallIntersect::getWallIntersect(quadOf(Rect(15, 25, 5, 10)), quadOf(Rect(10, 10, 20, 20)), &a, &b);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0]->getPoint(), Vec2(15, 30));
    // The only crossing lies at (0, 0): it is not recorded, and then the
    // overlap rule reports all four sides.
    ObjectWallIntersect::List at, bt;
    const Vertex4 left(Vec2(-10, 0), Vec2(0, 0), Vec2(0, 10), Vec2(-10, 10));
    const Vertex4 below(Vec2(0, -10), Vec2(10, -10), Vec2(10, 0), Vec2(0, 0));
    ObjectWallIntersect::getWallIntersect(left, below, &at, &bt);
    for (const auto& record : at) EXPECT_EQ(record->getPoint(), Vec2::ZERO);
    EXPECT_EQ(typesOf(at), (std::vector<WallType>{WallType::Up, WallType::Down, WallType::Left, WallType::Right}));
}

TEST(ObjectWallIntersectTest, ReductionNeedsBothMasksAndThreeBits) {
    // Without list B the poke-in keeps its three sides.
    ObjectWallIntersect::List a;
    ObjectWallIntersect::getWallIntersect(quadOf(Rect(15, 25, 5, 10)), quadOf(Rect(10, 10, 20, 20)), &a, nullptr);
    EXPECT_EQ(ObjectWallIntersect::getWallBit(&a), 7);
}

TEST(ObjectWallIntersectTest, WallBitsOfAList) {
    ObjectWallIntersect::List list{ObjectWallIntersect::create(WallType::Up, Vec2()),
                                   ObjectWallIntersect::create(WallType::Down, Vec2())};
    EXPECT_EQ(ObjectWallIntersect::getWallBit(&list), 9);
    list.push_back(nullptr);
    list.push_back(ObjectWallIntersect::create(WallType::Left, Vec2()));
    EXPECT_EQ(ObjectWallIntersect::getWallBit(&list), 9);  // the walk ends at the empty entry
    ObjectWallIntersect::List empty;
    EXPECT_EQ(ObjectWallIntersect::getWallBit(&empty), 0);
    EXPECT_EQ(ObjectWallIntersect::getWallBit(nullptr), 0);
    EXPECT_EQ(ObjectWallIntersect::create(WallType::None, Vec2())->getWallBit(), 16);
}

TEST(ObjectWallIntersectTest, RectangleFormRecordsEveryCrossing) {
    ObjectWallIntersect::List a, b;
    EXPECT_FALSE(ObjectWallIntersect::getWallIntersect(Rect(0, 0, 5, 5), Rect(10, 10, 5, 5), &a, &b));
    EXPECT_TRUE(a.empty() && b.empty());
    // A narrow bar across a box: the bar's up and down sides cross both of
    // the box's side edges; the box's left and right sides hold the bar's.
    EXPECT_TRUE(ObjectWallIntersect::getWallIntersect(Rect(0, 14, 40, 2), Rect(10, 10, 10, 10), &a, &b));
    EXPECT_EQ(typesOf(a), (std::vector<WallType>{WallType::Up, WallType::Up, WallType::Down, WallType::Down}));
    EXPECT_EQ(typesOf(b), (std::vector<WallType>{WallType::Left, WallType::Left, WallType::Right, WallType::Right}));
}

}  // namespace
