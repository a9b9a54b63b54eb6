/*
 * Checks geometry helpers on fixed figures whose results can be worked out by hand. A node is
 * turned into corner points, the corners into edges with side bits, and a circle is then tested
 * against the edges that a mask selects. The last test covers segment crossing, bit counting and
 * two rectangle predicates at their limits.
 */
#include <gtest/gtest.h>

#include <vector>

#include "collision/Geometry.h"
#include "engine/core/Node.h"

namespace {

void expectNear(const engine::Vec2& actual, const engine::Vec2& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// With the anchor in the middle, the unturned box spans x 150 to 250 and y 75 to 125 and turns
// about (200, 100).
engine::RefPtr<engine::Node> box(float rotation) {
    auto node = engine::Node::create();
    node->setContentSize(engine::Size(100, 50));
    node->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    node->setRotation(rotation);
    return node;
}

TEST(GeometryTest, RotatedCornersOfANode) {
    const zerv::RectCorners corners = zerv::calcNodeRotatedCorners(*box(0));
    // The corner order is upper right, upper left, lower right, lower left, then the centre.
    const engine::Vec2 expected[] = {{250, 125}, {150, 125}, {250, 75}, {150, 75}, {200, 100}};
    for (int i = 0; i < 5; ++i) expectNear(corners[static_cast<size_t>(i)], expected[i], "unturned");
    // The upper right corner lies (50, 25) from the centre; a clockwise quarter turn makes that
    // (25, -50), hence (225, 50).
    expectNear(zerv::calcNodeRotatedCorners(*box(90))[zerv::UPPER_RIGHT], {225, 50}, "turned 90 clockwise");

    const std::vector<zerv::RectEdge> edges = zerv::makeRectEdgeList(corners);
    ASSERT_EQ(edges.size(), 4u);
    // The bits follow the list's order and are not ascending; the top edge comes first with bit 1.
    const int bits[] = {1, 4, 8, 2};
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(edges[i].sideBit, bits[i]);
    expectNear(*edges[0].start, {150, 125}, "top edge start");
    expectNear(*edges[0].end, {250, 125}, "top edge end");
}

TEST(GeometryTest, ACircleMeetsTheEdgesOfItsMask) {
    const zerv::RectCorners corners = zerv::calcNodeRotatedCorners(*box(0));
    const std::vector<zerv::RectEdge> edges = zerv::makeRectEdgeList(corners);
    struct Case {
        const char* name;
        int mask;
        float restitution;
        engine::Vec2 velocity;
        bool facingOnly;
        bool hit;
        engine::Vec2 position, newVelocity;
    };
    // The velocity across the edge is reversed and scaled by the restitution: -20 at 0.5 becomes
    // 10, and at 0 it becomes 0.
    const Case cases[] = {
        {"bounce off the top", 1, 0.5f, {0, -20}, true, true, {200, 130}, {0, 10}},
        {"slide along the top", 1, 0.0f, {0, -20}, true, true, {200, 130}, {0, 0}},
        {"moving away, facing only", 1, 0.5f, {0, 20}, true, false, {}, {}},
        {"moving away, any side", 1, 0.0f, {0, 20}, false, true, {200, 130}, {0, 0}},
        {"top not in the mask", 2 | 4 | 8, 0.5f, {0, -20}, true, false, {}, {}},
    };
    for (const Case& c : cases) {
        // Marker values, so that a miss can be seen to leave both outputs alone.
        engine::Vec2 position(-1, -1), velocity(-1, -1);
        const bool hit = zerv::checkCircleEdgeHit(edges, {200, 140}, {200, 120}, 10, c.mask, c.restitution,
                                                  c.velocity, position, velocity, c.facingOnly);
        EXPECT_EQ(hit, c.hit) << c.name;
        if (!c.hit) {
            EXPECT_EQ(position, engine::Vec2(-1, -1)) << c.name << ": nothing written";
            continue;
        }
        expectNear(position, c.position, c.name);
        expectNear(velocity, c.newVelocity, c.name);
    }
}

TEST(GeometryTest, SegmentsBitsAndRectanglePredicates) {
    engine::Vec2 crossing;
    EXPECT_TRUE(zerv::intersectSegments({0, 0}, {10, 0}, {5, -5}, {5, 5}, crossing));
    expectNear(crossing, {5, 0}, "crossing");
    // Parallel segments do not cross. In the next case the lines would meet at x = 11, past the
    // first segment's end at 10.
    EXPECT_FALSE(zerv::intersectSegments({0, 0}, {10, 0}, {0, 1}, {10, 1}, crossing));
    EXPECT_FALSE(zerv::intersectSegments({0, 0}, {10, 0}, {11, -5}, {11, 5}, crossing));

    EXPECT_EQ(zerv::countSetBits(0b1011), 3);
    EXPECT_EQ(zerv::countSetBits(0xffffffffu), 32);

    // Rectangles that merely share the edge y = 10 do not intersect; an overlap of 1 is enough.
    EXPECT_FALSE(zerv::rectIntersectsShrunkY({0, 0, 10, 10}, {0, 10, 10, 10}));
    EXPECT_TRUE(zerv::rectIntersectsShrunkY({0, 0, 10, 10}, {0, 9, 10, 10}));
    // The second rectangle's centre is (10, 10), exactly on the first one's corner, which counts
    // as inside; a centre at x = 10.1 does not.
    EXPECT_TRUE(zerv::rectContainsCenterOf({0, 0, 10, 10}, {5, 5, 10, 10}));
    EXPECT_FALSE(zerv::rectContainsCenterOf({0, 0, 10, 10}, {5.1f, 5, 10, 10}));
}

}  // namespace
