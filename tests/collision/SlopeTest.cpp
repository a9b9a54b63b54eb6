// Slopes: set-up and links, the line, border, swept and side tests, the
// contact test with its placement along the slope, the push-backs, and many
// objects tested against one slope from several threads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CollisionTestSupport.h"
#include "TileTestSupport.h"
#include "collision/LimitTile.h"
#include "collision/Slope.h"
#include "collision/WallHitInfoGroup.h"
#include "data/OthersSlopeData.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShapeEdgeSegment.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "scene/LayerPhysicsBitmask.h"
#include "scene/Scene.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;
using zerv::Slope;

// toScene mirrors y about this height, so it has to equal the height of the scene SetUp builds
// from vertScreenCount; otherwise the world points in the tests would be shifted.
constexpr float SCENE_HEIGHT = 480.0f;  // five screens of 96

// A current scene of known height, so that world geometry is that of a
// running game. Slopes are given in world coordinates (y up).
class SlopeTest : public tiletest::TileFixture {
protected:
    // The scene has to be current before a test makes a slope, because world geometry is derived
    // from the current scene's height. If the scene cannot be created, the assertion skips the
    // test body but TearDown still runs, with object left null.
    void SetUp() override {
        TileFixture::SetUp();
        loadProject(tiletest::project(R"({"id": 3, "name": "Tall", "folder": false, "horzScreenCount": 2,
            "vertScreenCount": 5, "disableLimitArea": true, "layer1": {"name": "a", "tile": {}}},)"));
        scene = zerv::Scene::create(sceneData(3), -1, zerv::Scene::EnumCreateType::Transition);
        ASSERT_TRUE(scene);
        GameManager::getInstance()->setCurrentScene(scene.get());
        object = collisiontest::TestObject::create(false);
    }
    // The manager is told to forget the scene before the fixture's reference to it goes, and the
    // objects and slopes are dropped before the scene they were used with.
    void TearDown() override {
        GameManager::getInstance()->setCurrentScene(nullptr);
        object = nullptr;
        slopes.clear();
        scene = nullptr;
        TileFixture::TearDown();
    }

    // The flip is its own inverse: world (10, 20) becomes scene (10, 460), and flipping that again
    // gives (10, 20).
    static Vec2 toScene(const Vec2& world) { return Vec2(world.x, SCENE_HEIGHT - world.y); }

    // A two-point slope between world points, kept by the fixture and linked
    // with the fixture's earlier slopes.
    Slope* slope(const Vec2& a, const Vec2& b, bool passableFromUpper = false, bool passableFromLower = false) {
        engine::RefPtr<Slope> made = Slope::create(toScene(a), toScene(b), passableFromUpper, passableFromLower);
        // The new slope goes into the list first, since checkConnect does not link a slope that is
        // missing from it. The check is then run for the earlier slopes too, so that they learn of
        // the new neighbour. The list owns the slope: the returned pointer is good until slopes is
        // cleared.
        slopes.push_back(made);
        for (const auto& s : slopes) s->checkConnect(slopes);
        for (const auto& s : slopes) s->updateWorldSpaceRect();
        return made.get();
    }

    // Gathers the return value and the by-reference results of checkHit. Note that move works both
    // ways: the wanted move goes in, and after a contact the correction to add to the already
    // moved area comes out.
    struct Hit {
        bool result = false;
        Vec2 move;
        bool lower = false;
        bool upper = false;
        bool passThrough = false;
    };
    // Takes the area before the move and derives the moved one, so the two rects and the move
    // handed to checkHit agree with one another.
    Hit hit(const Slope* s, const Rect& oldRect, const Vec2& move, bool jumping = false, bool passing = false,
            bool slip = false, float frames = 0) const {
        Hit h;
        h.move = move;
        const Rect rect(oldRect.origin + move, oldRect.size);
        h.result = s->checkHit(rect, oldRect, h.move, passing, jumping, h.lower, h.upper, h.passThrough, slip, frames,
                               object.get());
        return h;
    }

    // Height of a point above the slope's line.
    static float aboveLine(const Slope* s, const Vec2& p) {
        // The height is measured straight up, not at right angles to the line, and the division by
        // the width rules out vertical slopes. For a line from (0, 0) to (100, 100), the point
        // (50, 50.1) gives 0.1.
        const Vec2 a = s->getWorldStartPoint();
        const Vec2 b = s->getWorldEndPoint();
        return p.y - (a.y + (b.y - a.y) * (p.x - a.x) / (b.x - a.x));
    }

    engine::RefPtr<zerv::Scene> scene;
    engine::RefPtr<collisiontest::TestObject> object;
    Slope::SlopeList slopes;
};

// --- set-up and links ----------------------------------------------------------------------------

TEST(SlopeSetUpTest, DirectionIsNormalisedAndGivesDegreeAndType) {
    struct Case {
        const char* name;
        Vec2 a, b;  // scene coordinates, y down
        Vec2 start, end;
        float degree;
        Slope::Type type;
    };
    // Ends are ordered left to right whichever way the slope was drawn. A vertical one has no left
    // end, so it keeps the drawn order and its degree takes its sign from that: -90 downward, 90
    // upward. With y down in scene coordinates, a line that rises on screen has the smaller y at
    // its right end.
    const Case cases[] = {
        {"rising, left to right", {0, 100}, {100, 0}, {0, 100}, {100, 0}, 45, Slope::Type::UpSlope},
        {"rising, right to left", {100, 0}, {0, 100}, {0, 100}, {100, 0}, 45, Slope::Type::UpSlope},
        {"falling, left to right", {0, 0}, {100, 100}, {0, 0}, {100, 100}, -45, Slope::Type::DownSlope},
        {"falling, right to left", {100, 100}, {0, 0}, {0, 0}, {100, 100}, -45, Slope::Type::DownSlope},
        {"horizontal", {0, 50}, {80, 50}, {0, 50}, {80, 50}, 0, Slope::Type::UpSlope},
        {"horizontal, right to left", {80, 50}, {0, 50}, {0, 50}, {80, 50}, 0, Slope::Type::UpSlope},
        {"vertical, drawn downward", {10, 0}, {10, 50}, {10, 0}, {10, 50}, -90, Slope::Type::DownSlope},
        {"vertical, drawn upward", {10, 50}, {10, 0}, {10, 50}, {10, 0}, 90, Slope::Type::UpSlope},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Slope::create(c.a, c.b, false, true);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->getStartPoint(), c.start);
        EXPECT_EQ(s->getEndPoint(), c.end);
        EXPECT_NEAR(s->getDegree(), c.degree, 1e-4);
        EXPECT_EQ(s->getType(), c.type);
        EXPECT_EQ(s->getRect(), Rect(std::min(c.a.x, c.b.x), std::min(c.a.y, c.b.y), std::abs(c.b.x - c.a.x),
                                     std::abs(c.b.y - c.a.y)));
        // A slope made from two bare points has no part data, no layer and no physics body, unlike
        // one created from OthersSlopeData.
        EXPECT_FALSE(s->getMove());
        EXPECT_EQ(s->getLayerId(), -1);
        EXPECT_EQ(s->getSlopeData(), nullptr);
        EXPECT_EQ(s->getPhysicsBody(), nullptr);
        EXPECT_FALSE(s->getPassableFromUpper());
        EXPECT_TRUE(s->getPassableFromLower());
    }
}

TEST(SlopeSetUpTest, IdsRunUpTo9999ThenWrapToZero) {
    // The counter is shared with slopes made earlier, so the test starts from whatever id comes
    // next. 10000 further ids go once round the whole range, so the step from 9999 to 0 turns up
    // wherever it began.
    int previous = Slope::create(Vec2(), Vec2(1, 1), false, false)->getId();
    bool wrapped = false;
    for (int i = 0; i < 10000; ++i) {
        const int id = Slope::create(Vec2(), Vec2(1, 1), false, false)->getId();
        ASSERT_EQ(id, (previous + 1) % 10000);
        ASSERT_LE(id, 9999);
        wrapped |= previous == 9999 && id == 0;
        previous = id;
    }
    EXPECT_TRUE(wrapped);
}

TEST(SlopeSetUpTest, LinksContinueThePathOnlyWhereARightEndMeetsALeftEnd) {
    // Scene coordinates: a and b share their left end; c continues b's right
    // end; d shares c's right end (drawn right to left).
    Slope::SlopeList list{Slope::create(Vec2(0, 0), Vec2(50, 50), false, false),
                          Slope::create(Vec2(0, 0), Vec2(50, -50), false, false),
                          Slope::create(Vec2(50, -50), Vec2(100, -50), false, false),
                          Slope::create(Vec2(100, -50), Vec2(60, 0), false, false)};
    for (const auto& s : list) s->checkConnect(list);
    Slope* a = list[0].get();
    Slope* b = list[1].get();
    Slope* c = list[2].get();
    Slope* d = list[3].get();
    // Two left ends meeting at (0, 0) are linked, yet the path would have to double back there, so
    // the move flags stay false. A link alone therefore does not mean an object can walk on across
    // it.
    EXPECT_EQ(a->getConnectStartSlope(), b);
    EXPECT_EQ(b->getConnectStartSlope(), a);
    EXPECT_FALSE(a->getCanMoveStartSlope());
    EXPECT_FALSE(b->getCanMoveStartSlope());
    EXPECT_EQ(b->getConnectEndSlope(), c);
    EXPECT_EQ(c->getConnectStartSlope(), b);
    EXPECT_TRUE(b->getCanMoveEndSlope());
    EXPECT_TRUE(c->getCanMoveStartSlope());
    // d was drawn from (100, -50) to (60, 0), but after ordering its right end is (100, -50), the
    // same as c's. Right end meets right end, so again there is a link without passage.
    EXPECT_EQ(c->getConnectEndSlope(), d);
    EXPECT_EQ(d->getConnectEndSlope(), c);
    EXPECT_FALSE(c->getCanMoveEndSlope());
    EXPECT_FALSE(d->getCanMoveEndSlope());
    EXPECT_EQ(a->getConnectEndSlope(), nullptr);
    EXPECT_EQ(d->getConnectStartSlope(), nullptr);
    EXPECT_EQ(c->getConnectStartSlope(), b) << "a link once made stays";

    // A slope that is not in the list links nothing.
    auto stranger = Slope::create(Vec2(100, -50), Vec2(200, 0), false, false);
    // The stranger's left end lies exactly on c's right end, so its position alone would allow a
    // link; its absence from the list is what prevents one.
    stranger->checkConnect(list);
    EXPECT_EQ(stranger->getConnectStartSlope(), nullptr);
}

TEST_F(SlopeTest, WorldGeometryFollowsTheSceneHeightAndTheParentTransform) {
    Slope* s = slope(Vec2(10, 20), Vec2(110, 70));
    EXPECT_EQ(s->getWorldSpaceRect(), Rect(10, 20, 100, 50));
    EXPECT_EQ(s->getWorldStartPoint(), Vec2(10, 20));
    EXPECT_EQ(s->getWorldEndPoint(), Vec2(110, 70));
    Slope* falling = slope(Vec2(10, 70), Vec2(110, 20));
    EXPECT_EQ(falling->getWorldStartPoint(), Vec2(10, 70));
    EXPECT_EQ(falling->getWorldEndPoint(), Vec2(110, 20));

    auto parent = engine::Node::create();
    parent->setPosition(Vec2(5, -3));
    parent->addChild(s);
    // The world points are refreshed by this call after the parent has been set. The parent's
    // offset of (5, -3) then takes (10, 20) to (15, 17).
    s->updateWorldSpaceRect();
    EXPECT_EQ(s->getWorldStartPoint(), Vec2(15, 17));
    EXPECT_EQ(s->getWorldEndPoint(), Vec2(115, 67));
    parent->removeChild(s);
}

TEST_F(SlopeTest, ASlopePartGetsAStaticEdgeThatABodyComesToRestOn) {
    rapidjson::Document doc;
    doc.Parse(R"({"startX": 200, "startY": 380, "endX": 0, "endY": 430, "physicsFriction": 1,
        "physicsRepulsion": 0})");
    auto data = zerv::data::OthersSlopeData::create(doc);
    auto s = Slope::create(data.get(), 1, sceneData(3));
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->getMove());
    EXPECT_EQ(s->getSlopeData(), data.get());
    // The part is given from right to left, and the ends are ordered just as for slopes made from
    // points: x 0 comes first.
    EXPECT_EQ(s->getStartPoint(), Vec2(0, 430));
    engine::PhysicsBody* edgeBody = s->getPhysicsBody();
    ASSERT_NE(edgeBody, nullptr);
    EXPECT_FALSE(edgeBody->isDynamic());
    EXPECT_EQ(edgeBody->getGroup(), -3);
    EXPECT_EQ(edgeBody->getCategoryBitmask(), zerv::getLayerPhysicsBitmask(1, 3));
    ASSERT_EQ(edgeBody->getShapes().size(), 1u);
    const auto* edge = dynamic_cast<const engine::PhysicsShapeEdgeSegment*>(edgeBody->getShapes()[0].get());
    ASSERT_NE(edge, nullptr);
    // A pixel inside both ends, in engine coordinates.
    EXPECT_EQ(edge->getPointA(), Vec2(1, 51));
    // Scene (200, 380) is (200, 100) in engine coordinates, and moving in by one on both axes
    // gives (199, 99). Likewise (0, 430) is (0, 50) and becomes (1, 51).
    EXPECT_EQ(edge->getPointB(), Vec2(199, 99));

    auto canvas = engine::PhysicsWorld::createSceneWithPhysics();
    engine::PhysicsWorld* world = canvas->getPhysicsWorld();
    world->setGravity(Vec2(0, -490));
    world->setIterations(30);
    // The test enters, steps and leaves this scene by hand, so the simulation advances by fixed
    // steps and does not depend on a running main loop.
    canvas->onEnter();
    canvas->addChild(s.get());
    auto box = engine::Node::create();
    auto boxBody = engine::PhysicsBody::createBox(Size(10, 10), engine::PhysicsMaterial(1, 0, 1));
    // The box uses the slope's layer bits both as its category and as its collision mask, so that
    // the two bodies can meet. Restitution 0 keeps it from bouncing, and friction 1 on both sides
    // can hold it on a grade of about 0.25.
    boxBody->setCategoryBitmask(zerv::getLayerPhysicsBitmask(1, 3));
    boxBody->setCollisionBitmask(zerv::getLayerPhysicsBitmask(1, 3));
    box->setPhysicsBody(boxBody.get());
    box->setPosition(Vec2(100, 150));
    canvas->addChild(box.get());
    for (int i = 0; i < 600; ++i) world->step(1.0f / 60);
    // On the edge (y = 75 at x = 100), not through it.
    EXPECT_NEAR(box->getPositionX(), 100, 20);
    // With a half height of 5 the box's centre should settle near 80. The bounds leave room for
    // some sliding, and a box that fell through would be far below 70 after ten simulated seconds.
    EXPECT_GT(box->getPositionY(), 70);
    EXPECT_LT(box->getPositionY(), 90);
    EXPECT_LT(boxBody->getVelocity().length(), 1.0f);
    canvas->removeChild(s.get());
    canvas->onExit();
}

// --- the geometric tests -------------------------------------------------------------------------

TEST_F(SlopeTest, BorderSweptAndSideTests) {
    // The two-argument form tests the segment against the rect's border, which is why a rect
    // enclosing the whole segment gives false while one touching just its end point gives true.
    Slope* s = slope(Vec2(0, 0), Vec2(100, 100));
    EXPECT_FALSE(s->checkHitRect(Rect(-10, -10, 120, 120), true)) << "segment wholly inside";
    EXPECT_TRUE(s->checkHitRect(Rect(100, 100, 10, 10), true)) << "touching the end point";
    EXPECT_TRUE(s->checkHitRect(Rect(40, 30, 10, 30), true));
    EXPECT_FALSE(s->checkHitRect(Rect(60, 10, 10, 10), true));

    // Starts as true so that the next check can tell a reset to false from a value left alone.
    bool fromHit = true;
    // Equal centres: neither rect crosses and no line is tested.
    EXPECT_FALSE(s->checkHitRect(Rect(60, 10, 10, 10), Rect(60, 10, 10, 10), fromHit));
    EXPECT_FALSE(fromHit);
    // Jumping right over the segment: only the swept lines see it.
    EXPECT_TRUE(s->checkHitRect(Rect(60, 40, 10, 10), Rect(20, 40, 10, 10), fromHit));
    // The first rect is the new area and the second the old one. Going from x 20 to x 60 at height
    // 40, the area is above the line before and below it after, with no contact at either place.
    EXPECT_FALSE(fromHit);
    EXPECT_TRUE(s->checkHitRect(Rect(60, 10, 10, 10), Rect(45, 40, 10, 20), fromHit));
    // The old area spans x 45 to 55 and y 40 to 60 and so already crosses the line; that is what
    // this flag reports.
    EXPECT_TRUE(fromHit);

    // A point exactly on the line counts as being on the upper side.
    EXPECT_TRUE(s->checkUpSide(Vec2(50, 50)));
    EXPECT_TRUE(s->checkUpSide(Vec2(40, 60)));
    EXPECT_FALSE(s->checkUpSide(Vec2(60, 40)));

    float dist = 0;
    // On a rising slope the distance is taken at the area's right edge, where the line is highest
    // under it: at x 30 the line is at 30 and the area's bottom at 40, leaving 10. An area whose
    // bottom is below the line there gets false.
    EXPECT_TRUE(s->calcDistToUpper(dist, Rect(20, 40, 10, 10)));
    EXPECT_FLOAT_EQ(dist, 10);
    EXPECT_FALSE(s->calcDistToUpper(dist, Rect(20, 20, 10, 10)));
    EXPECT_NEAR(s->getSlipValue(), 0.75f, 1e-5);

    // The first rect's top is at 68 + 32 = 100 and its left side at x 100, so its corner meets the
    // slope's upper end. The second rect is above it in this call and below it in the next, and
    // just the first counts.
    EXPECT_TRUE(s->checkConnectTileUp(Rect(100, 68, 32, 32), Rect(100, 120, 10, 10), Vec2(), true));
    EXPECT_FALSE(s->checkConnectTileUp(Rect(100, 68, 32, 32), Rect(110, 20, 10, 10), Vec2(), true));
}

TEST_F(SlopeTest, PassableSidesLetAreasThrough) {
    // The lower-right corner goes from (50, 52) to (50, 48), from 2 above the line to 2 below it,
    // so the move is a clear crossing from above.
    const Rect old(40, 52, 10, 20);
    const Vec2 move(0, -4);
    const Rect rect(old.origin + move, old.size);
    struct Case {
        const char* name;
        bool fromUpper, fromLower, passing;
        bool hits, passThrough;
    };
    const Case cases[] = {
        {"solid", false, false, false, true, false},
        {"both sides", true, true, false, false, true},
        {"from above, coming from above", true, false, false, false, true},
        {"from below, coming from above", false, true, false, true, false},
        {"in the passing list", false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slope* s = slope(Vec2(0, 0), Vec2(100, 100), c.fromUpper, c.fromLower);
        bool passThrough = false;
        // simpleCheckHit and the full checkHit below must agree on both the hit and the
        // pass-through, since the same table row is used for the two.
        EXPECT_EQ(s->simpleCheckHit(rect, old, move, c.passing, passThrough), c.hits);
        EXPECT_EQ(passThrough, c.passThrough);
        const Hit h = hit(s, old, move, false, c.passing);
        EXPECT_EQ(h.result, c.hits);
        EXPECT_EQ(h.passThrough, c.passThrough);
        // Without clearing, the next case's slope would share both ends with this one and be
        // linked to it. The pointer s is dead from here on.
        slopes.clear();
    }
}

// --- the contact test ----------------------------------------------------------------------------

TEST_F(SlopeTest, ContactSetsTheAreaJustOffTheSegment) {
    object->setFalling(true);
    struct Case {
        const char* name;
        Vec2 a, b;      // the slope, world coordinates
        Rect old;       // the wall area before the move
        Vec2 move;
        bool upper;     // expected side of the contact
        Vec2 corner;    // the area's corner that touches, relative to its origin
    };
    // The touching corner is the one that reaches the line first. From above it is the lower
    // corner on the slope's high side, lower right for a rising slope; from below it is the upper
    // corner on the low side, upper left for a rising slope.
    const Case cases[] = {
        {"landing on a rising slope", {0, 0}, {100, 100}, {40, 52, 10, 20}, {0, -4}, true, {10, 0}},
        {"landing on a falling slope", {0, 100}, {100, 0}, {50, 52, 10, 20}, {0, -4}, true, {0, 0}},
        {"rising into a rising slope", {0, 0}, {100, 100}, {60, 38, 10, 20}, {0, 4}, false, {0, 20}},
        {"rising into a falling slope", {0, 100}, {100, 0}, {30, 38, 10, 20}, {0, 4}, false, {10, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slope* s = slope(c.a, c.b);
        const Hit h = hit(s, c.old, c.move);
        ASSERT_TRUE(h.result);
        EXPECT_EQ(h.upper, c.upper);
        EXPECT_EQ(h.lower, !c.upper);
        // The returned move is added to the moved area, not to the old one. In the first case the
        // corner is at (50, 48) after the move and has to end 0.1 above the line.
        const Vec2 corner = c.old.origin + c.move + h.move + c.corner;
        EXPECT_NEAR(aboveLine(s, corner), c.upper ? 0.1f : -0.1f, 1e-4);
        slopes.clear();
    }
}

TEST_F(SlopeTest, ContactIsRefusedWhereThePartSaysSo) {
    Slope* s = slope(Vec2(0, 0), Vec2(100, 100));
    // A jumping area whose old area already touched is not caught from above.
    const Rect touching(40, 49.95f, 10, 20);
    // The old area's lower-right corner is at (50, 49.95), 0.05 under the line. The jumping flag
    // is the sole difference between this call and the next, which does catch the area.
    EXPECT_FALSE(hit(s, touching, Vec2(0, -1), true).result);
    EXPECT_TRUE(hit(s, touching, Vec2(0, -1), false).result);

    // Beside the upper end and below its top: no correction.
    const Hit beside = hit(s, Rect(100, 90, 10, 40), Vec2(-2, 0));
    EXPECT_FALSE(beside.result);
    // A refused contact hands the wanted move back unchanged, so callers have to look at the
    // result before they treat move as a correction.
    EXPECT_EQ(beside.move, Vec2(-2, 0));
}

TEST_F(SlopeTest, AVerticalSlopeStopsAnAreaMovingIntoIt) {
    Slope* wall = slope(Vec2(50, 0), Vec2(50, 100));
    ASSERT_TRUE(wall->isVertical());
    const Hit into = hit(wall, Rect(35, 20, 10, 20), Vec2(8, 0));
    ASSERT_TRUE(into.result);
    // The right edge would go from 45 to 53, 3 past the wall, but the correction takes back the
    // whole step of 8. A vertical slope reports neither an upper nor a lower contact.
    EXPECT_EQ(into.move, Vec2(-8, 0));
    EXPECT_FALSE(into.upper);
    EXPECT_FALSE(into.lower);
}

TEST_F(SlopeTest, WallRecordChoiceByAngle) {
    Slope* s = slope(Vec2(0, 0), Vec2(100, 100));
    // Builds a group whose record ids follow the order of the rects. The bounds and the size have
    // to be filled in consistently, as the record stores them separately.
    const auto group = [&](std::vector<Rect> rects) {
        auto g = zerv::WallHitInfoGroup::create(object.get());
        for (const Rect& r : rects) {
            zerv::WallHitInfo record;
            record.boundMin = r.origin;
            record.boundMax = Vec2(r.getMaxX(), r.getMaxY());
            record.size = r.size;
            g->addWallHitInfo(record);
        }
        return g;
    };
    // A single record is chosen even though it is far from the slope. With two records that both
    // miss, the answer is -1, so callers must check before using it as an index.
    EXPECT_EQ(s->getCheckHitWallHitInfoId(group({Rect(500, 0, 10, 10)}).get(), Vec2()), 0) << "one record";
    EXPECT_EQ(s->getCheckHitWallHitInfoId(group({Rect(500, 0, 10, 10), Rect(600, 0, 10, 10)}).get(), Vec2()), -1);
    // The right record is 19 (then 30) higher than the lowest over 20 pixels:
    // under the slope's 45 degrees it is chosen, over them the lowest is.
    EXPECT_EQ(s->getCheckHitWallHitInfoId(group({Rect(40, 38, 10, 20), Rect(60, 57, 10, 20)}).get(), Vec2()), 1);
    // A rise of 30 over 20 pixels is about 56 degrees, steeper than the slope's 45, whereas 19
    // over 20 is about 43.5.
    EXPECT_EQ(s->getCheckHitWallHitInfoId(group({Rect(40, 38, 10, 20), Rect(60, 68, 10, 20)}).get(), Vec2()), 0);
}

// --- placement and movement along the slope -------------------------------------------------------

TEST_F(SlopeTest, SlippingSlidesAStandingAreaDownhill) {
    Slope* s = slope(Vec2(0, 0), Vec2(100, 100));
    const Rect standing(40, 50, 10, 20);  // bottom-right corner on the segment
    // Slipping is switched on here but zero frames are passed, so the area must stay where it is
    // in x.
    const Hit still = hit(s, standing, Vec2(), false, false, true, 0);
    ASSERT_TRUE(still.result);
    EXPECT_FLOAT_EQ(still.move.x, 0);
    const Hit slid = hit(s, standing, Vec2(), false, false, true, 10);
    ASSERT_TRUE(slid.result);
    // 1.5 x 45 / 90 along the slope, downhill.
    EXPECT_NEAR(slid.move.x, -0.75f * std::cos(0.785398f), 1e-4);
    // The slide of 0.75 along the line is about -0.53 in x, and the height has to follow it so
    // that the corner still ends 0.1 above the line.
    EXPECT_NEAR(aboveLine(s, standing.origin + slid.move + Vec2(10, 0)), 0.1f, 1e-4);
}

TEST_F(SlopeTest, AStandingAreaWiderThanTheSlopeTakesTheUpperEndsHeight) {
    Slope* s = slope(Vec2(0, 0), Vec2(20, 10));
    // The area runs from x -5 to 25, past both ends of the slope, so neither lower corner is over
    // the segment. Its bottom at 8 is lifted by 2.1, to the upper end's 10 plus the usual 0.1.
    const Rect wide(-5, 8, 30, 20);
    const Hit h = hit(s, wide, Vec2());
    ASSERT_TRUE(h.result);
    EXPECT_TRUE(h.upper);
    EXPECT_FLOAT_EQ(h.move.x, 0);
    EXPECT_NEAR(wide.origin.y + h.move.y, 10.1f, 1e-4);
}

TEST_F(SlopeTest, MovingAlongTheSlopeFollowsItsNeighbours) {
    const Size size(10, 20);
    // The cosine of 45 degrees: covering 10 pixels in x on such a slope uses 10 / r, about 14.14,
    // of the distance to move.
    const float r = std::sqrt(0.5f);
    {
        SCOPED_TRACE("off the upper end without a link: flat");
        Slope* s = slope(Vec2(0, 0), Vec2(100, 100));
        // Of the 20 to move, 14.14 are used up reaching (100, 100). The remaining 5.86 go on
        // level, to about (105.86, 100).
        const Vec2 p = s->calcMovePosition(20, Vec2(90, 90), size);
        EXPECT_NEAR(p.x, 100 + 20 - 10 / r, 1e-3);
        EXPECT_NEAR(p.y, 100, 1e-4);
        slopes.clear();
    }
    {
        SCOPED_TRACE("off the upper end onto a continuing neighbour");
        Slope* s = slope(Vec2(0, 0), Vec2(100, 100));
        Slope* next = slope(Vec2(100, 100), Vec2(200, 150));
        // The link has to exist before the move is tried, or the area would go on level as in the
        // block above.
        ASSERT_EQ(s->getConnectEndSlope(), next);
        const Vec2 p = s->calcMovePosition(20, Vec2(90, 90), size);
        // The distance left over, about 5.86, is spent along the neighbour's own direction, which
        // ends near (105.24, 102.62).
        const float b = 20 - 10 / r;
        const float len = std::sqrt(100.0f * 100 + 50 * 50);
        EXPECT_NEAR(p.x, 100 + b * 100 / len, 1e-3);
        EXPECT_NEAR(p.y, 100 + b * 50 / len, 1e-3);
        slopes.clear();
    }
    {
        SCOPED_TRACE("past the lower end onto a falling neighbour: the extended line");
        Slope* s = slope(Vec2(100, 0), Vec2(200, 100));
        Slope* before = slope(Vec2(0, 100), Vec2(100, 0));
        ASSERT_EQ(s->getConnectStartSlope(), before);
        // The neighbour climbs to the left, so the area does not turn onto it. It goes straight on
        // along this slope's line beyond (100, 0), to about (95.86, -4.14).
        const Vec2 p = s->calcMovePosition(-20, Vec2(110, 10), size);
        EXPECT_NEAR(p.x, 110 - 20 * r, 1e-3);
        EXPECT_NEAR(p.y, 10 - 20 * r, 1e-3);
        slopes.clear();
    }
    {
        SCOPED_TRACE("a pure upward move past the upper end: straight above it");
        Slope* s = slope(Vec2(0, 0), Vec2(100, 100));
        // This overload takes the x and y parts of the move apart. The end is 5 / r, about 7.07,
        // away, and the remaining 2.93 go straight up to about (100, 102.93).
        const Vec2 p = s->calcMovePosition(0, 10, Vec2(95, 95), size);
        EXPECT_NEAR(p.x, 100, 1e-4);
        EXPECT_NEAR(p.y, 100 + 10 - 5 / r, 1e-3);
        slopes.clear();
    }
}

// --- push-back -----------------------------------------------------------------------------------

TEST_F(SlopeTest, PushBackFromBelowAndUp) {
    Slope* s = slope(Vec2(0, 0), Vec2(100, 100));
    // An arbitrary starting value, so that a push left alone can be told from one set to zero. An
    // empty rect leaves it, while the misses further down set it to 0; a caller cannot count on
    // either after a false result.
    float push = 42;
    EXPECT_FALSE(s->checkPushBackX(true, Rect(), Rect(), {}, 1, push, 0.6f));
    EXPECT_FALSE(s->checkPushBackY(Rect(), 0, push, 0.6f));
    EXPECT_EQ(push, 42) << "an empty rect leaves the push";

    // The rect's upper-left corner is exactly on the line at (60, 60). That counts as a contact,
    // but with no move there is nothing to push back.
    const Rect topTouching(60, 40, 10, 20);
    EXPECT_TRUE(s->checkPushBackX(false, topTouching, topTouching, {}, 0, push, 0.6f));
    EXPECT_EQ(push, 0);

    const Rect atEnd(100, 90, 10, 20);  // its left edge meets the upper end
    EXPECT_FALSE(s->checkPushBackX(false, atEnd, atEnd, {}, -1, push, 0.6f));
    EXPECT_EQ(push, 0);
    // The upper end, x 100, is inside the rect's span of 95 to 105, and the resulting push equals
    // the clearance passed as the last argument.
    const Rect crossing(95, 80, 10, 30);
    EXPECT_TRUE(s->checkPushBackX(false, crossing, crossing, {}, -1, push, 0.6f));
    EXPECT_NEAR(push, 0.6f, 1e-5);

    // Sunk 3 into the slope under its right edge: pushed up onto it.
    EXPECT_TRUE(s->checkPushBackY(Rect(40, 47, 10, 20), 0, push, 0.1f));
    // At the right edge, x 50, the line is at 50 and the rect's bottom at 47: 3 to get out, plus
    // the clearance of 0.1.
    EXPECT_NEAR(push, 3.1f, 1e-4);
}

TEST_F(SlopeTest, LimitTilesCountOnlyWithTheirFlag) {
    Slope* s = slope(Vec2(0, 100), Vec2(100, 0));
    auto limit = zerv::LimitTile::create(1, Size(10, 40));
    ASSERT_TRUE(limit);
    limit->setName("limitTileLeft");
    limit->setPosition(Vec2(45, 50));
    const std::vector<zerv::Tile*> tiles{limit.get()};
    const Rect above(50, 60, 10, 20);
    float push = 42;
    // The first argument decides whether limit tiles count. The geometry is the same in this call
    // and the next, yet without the flag there is no hit and the push is reset to 0.
    EXPECT_FALSE(s->checkPushBackX(false, above, above, tiles, -2, push, 0.6f));
    EXPECT_EQ(push, 0);
    EXPECT_TRUE(s->checkPushBackX(true, above, above, tiles, -2, push, 0.6f));
    EXPECT_FLOAT_EQ(push, 5);
    // The tile's name sets which side it limits. Renaming it, with its place and the move
    // unchanged, is enough to let the area through.
    limit->setName("limitTileRight");
    EXPECT_FALSE(s->checkPushBackX(true, above, above, tiles, -2, push, 0.6f));
}

// --- threads -------------------------------------------------------------------------------------

TEST_F(SlopeTest, ManyObjectsOnOneSlopeFromSeveralThreadsGiveOneThreadsAnswers) {
    Slope* s = slope(Vec2(0, 0), Vec2(400, 200));
    // The neighbour starts where the first slope ends, so the slope under test carries a link
    // while the threads use it.
    Slope* next = slope(Vec2(400, 200), Vec2(600, 200));
    ASSERT_TRUE(next);
    constexpr int OBJECTS = 64;
    std::vector<engine::RefPtr<collisiontest::TestObject>> objects;
    for (int i = 0; i < OBJECTS; ++i) {
        objects.push_back(collisiontest::TestObject::create(false));
        objects.back()->setFalling(i % 2 == 0);
    }
    // The inputs depend on i alone, and the answer must not depend on anything an earlier call
    // left in the slope or the object, because the same i is run many times and by all four
    // threads.
    const auto run = [&](int i) {
        const float x = static_cast<float>(i * 6);
        // The area starts 2 above the line at its left edge, but the line is 5 higher at its right
        // edge, so the lower-right corner begins 3 below it. For i = 10 the bottom is at 32 and
        // the line at x 70 is at 35.
        const Rect old(x, x / 2 + 2, 10, 20);
        Hit h;
        h.move = Vec2(static_cast<float>(i % 5) - 2, -4);
        const Rect rect(old.origin + h.move, old.size);
        h.result = s->checkHit(rect, old, h.move, false, false, h.lower, h.upper, h.passThrough, i % 3 == 0,
                               static_cast<float>(i), objects[static_cast<size_t>(i)].get());
        return h;
    };
    std::vector<Hit> expected;
    // The reference answers are computed before a thread is started, so they come from strictly
    // sequential calls.
    for (int i = 0; i < OBJECTS; ++i) expected.push_back(run(i));
    // Guards against an empty comparison: if all areas missed the slope, equal results would prove
    // little.
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(), [](const Hit& h) { return h.result; }));

    constexpr int THREADS = 4;
    // All slots are allocated up front and a thread writes just to its own inner vector, so the
    // results need no lock and no vector is resized while in use.
    std::vector<std::vector<Hit>> got(THREADS, std::vector<Hit>(OBJECTS));
    std::vector<std::thread> threads;
    for (int t = 0; t < THREADS; ++t) {
        // t is captured by value because the loop variable changes while the threads run.
        threads.emplace_back([&, t] {
            // The starting index is shifted by 7 per thread, for example 21 for thread 3, so
            // different objects meet on the slope at once. Later rounds overwrite earlier ones,
            // and the last is what gets compared.
            for (int round = 0; round < 20; ++round)
                for (int i = 0; i < OBJECTS; ++i) got[t][static_cast<size_t>((i + t * 7) % OBJECTS)] =
                    run((i + t * 7) % OBJECTS);
        });
    }
    // All threads have to be joined before got is read, and before the locals they refer to go out
    // of scope.
    for (std::thread& thread : threads) thread.join();
    for (int t = 0; t < THREADS; ++t) {
        for (int i = 0; i < OBJECTS; ++i) {
            SCOPED_TRACE(std::to_string(t) + "/" + std::to_string(i));
            const Hit& a = expected[static_cast<size_t>(i)];
            const Hit& b = got[static_cast<size_t>(t)][static_cast<size_t>(i)];
            EXPECT_EQ(a.result, b.result);
            // Compared exactly, without a tolerance: the same calculation on the same input must
            // give the same floats on whichever thread it runs.
            EXPECT_EQ(a.move, b.move);
            EXPECT_EQ(a.upper, b.upper);
            EXPECT_EQ(a.lower, b.lower);
        }
    }
}

}  // namespace
