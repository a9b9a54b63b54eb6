// Quads, rotated areas and the segment helpers they build on.
#include <gtest/gtest.h>

#include <vector>

#include "data/AreaData.h"
#include "data/Helpers.h"
#include "data/Line.h"
#include "data/Vertex4.h"

namespace zerv {
namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

// The unit square listed one way round and the other.
const Vertex4 kSquare({0, 0}, {0, 1}, {1, 1}, {1, 0});
// The same four corners in the opposite order, starting at (1, 0). Its edge 0 is therefore the
// side x = 1, while edge 0 of kSquare is the side x = 0.
const Vertex4 kSquareReversed({1, 0}, {1, 1}, {0, 1}, {0, 0});

// Edge n runs from corner n to the next one, and edge 3 closes the ring. On kSquare, edges 0 to 3
// are x = 0, y = 1, x = 1 and y = 0, which is where the edge cases below place their points.
TEST(Vertex4, PointTestOnEdgesAndInside) {
    struct Case {
        const char* what;
        Vertex4 quad;
        Vec2 point;
        bool inside;
    };
    const Case cases[] = {
        {"strictly inside", kSquare, {0.5f, 0.5f}, true},
        {"strictly inside, reversed", kSquareReversed, {0.5f, 0.5f}, true},
        {"strictly outside", kSquare, {2.0f, 0.5f}, false},
        {"strictly outside, reversed", kSquareReversed, {-0.5f, 0.5f}, false},
        {"on edge 1", kSquare, {0.5f, 1.0f}, true},
        {"on edge 2", kSquare, {1.0f, 0.5f}, true},
        {"on edge 3", kSquare, {0.5f, 0.0f}, true},
        // On edge 0 the first cross product is 0 and a later positive one
        // puts the point outside; the reversed order finds it inside.
        {"on edge 0", kSquare, {0.0f, 0.5f}, false},
        {"on edge 0, reversed", kSquareReversed, {1.0f, 0.5f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Vertex4::intersectsPoint(c.quad, c.point), c.inside);
    }
}

// Two thin strips along the diagonal y = x and along x + y = 10, which cross
// near (5, 5) with no corner of one inside the other, and a third strip
// beside the first that never touches it although their bounding rectangles
// overlap.
const Vertex4 kDiagonal({0, 1}, {1, 0}, {10, 9}, {9, 10});
// Its corners have y - x = 9 or -9, while kDiagonal only covers y - x from -1 to 1. The corners of
// kDiagonal have x + y = 1 or 19, outside the 9 to 11 covered here.
const Vertex4 kAntiDiagonal({0, 9}, {1, 10}, {10, 1}, {9, 0});
// Covers y - x from 5 to 7, so a gap remains to kDiagonal, although its bounding rectangle (0, 6)
// to (4, 10) lies within that of kDiagonal.
const Vertex4 kBesideDiagonal({0, 7}, {1, 6}, {4, 9}, {3, 10});

TEST(Vertex4, QuadAgainstQuad) {
    struct Case {
        const char* what;
        Vertex4 a;
        Vertex4 b;
        bool intersects;
    };
    const Vertex4 big({0, 0}, {0, 10}, {10, 10}, {10, 0});
    const Vertex4 small({4, 4}, {4, 6}, {6, 6}, {6, 4});
    const Vertex4 far({20, 20}, {20, 21}, {21, 21}, {21, 20});
    // Has the side x = 10 in common with big and no area, so this case pins down that contact
    // alone counts as an intersection.
    const Vertex4 touching({10, 0}, {10, 10}, {20, 10}, {20, 0});
    const Case cases[] = {
        {"strips crossing by their edges only", kDiagonal, kAntiDiagonal, true},
        {"bounding rectangles overlap, quads do not", kDiagonal, kBesideDiagonal, false},
        {"small inside big", small, big, true},
        {"big contains small", big, small, true},
        {"far apart", big, far, false},
        {"sharing an edge", big, touching, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A wrong answer here ends the whole test, so the swapped order is compared only once the
        // first order is known to be right.
        ASSERT_EQ(Vertex4::intersectsVertex4(c.a, c.b), c.intersects);
        EXPECT_EQ(Vertex4::intersectsVertex4(c.b, c.a), c.intersects) << "the order must not matter";
    }
    // The crossing strips share no corner: the edges decide.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(Vertex4::intersectsPoint(kAntiDiagonal, kDiagonal[i]));
        EXPECT_FALSE(Vertex4::intersectsPoint(kDiagonal, kAntiDiagonal[i]));
    }
}

// The diamond holds the points with |x - 10| + |y - 10| up to 10. The nearest corner of Rect(0, 0,
// 3, 3) is (3, 3), which gives 7 + 7 = 14, so it misses although it lies in the bounding
// rectangle. The bar spans x from 4 to 6 and y from -5 to 25, so it can only be found through
// crossing edges.
TEST(Vertex4, QuadAgainstRectangle) {
    const Vertex4 diamond({0, 10}, {10, 20}, {20, 10}, {10, 0});
    struct Case {
        const char* what;
        Vertex4 quad;
        Rect rect;
        bool intersects;
    };
    const Case cases[] = {
        {"rectangle inside the quad", diamond, Rect(8, 8, 4, 4), true},
        {"quad inside the rectangle", diamond, Rect(-5, -5, 30, 30), true},
        {"bounding rectangles overlap in a corner only", diamond, Rect(0, 0, 3, 3), false},
        {"a bar through the quad, no corner of either inside", diamond, Rect(4, -5, 2, 30), true},
        {"far apart", diamond, Rect(30, 30, 5, 5), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Vertex4::intersectsRect(c.quad, c.rect), c.intersects);
    }
}

// Unlike the quad and rectangle tests, the segment test looks at the outline only: a segment that
// lies inside without reaching an edge is no hit. A caller that wants the filled shape has to test
// an end point as well.
TEST(Vertex4, SegmentsCrossEdgesOnly) {
    EXPECT_FALSE(Vertex4::intersectsLine(kSquare, {0.2f, 0.2f}, {0.8f, 0.8f})) << "wholly inside";
    EXPECT_TRUE(Vertex4::intersectsLine(kSquare, {0.5f, 0.5f}, {2.0f, 0.5f})) << "leaving through edge 2";
    EXPECT_TRUE(Vertex4::intersectsLine(kSquare, {-1.0f, 0.5f}, {2.0f, 0.5f})) << "through";
    EXPECT_TRUE(Vertex4::intersectsLine(kSquare, {1.0f, 1.0f}, {2.0f, 2.0f})) << "touching a corner";
    EXPECT_FALSE(Vertex4::intersectsLine(kSquare, {2.0f, 0.0f}, {3.0f, 1.0f})) << "outside";
}

// Exact comparison works here because small whole numbers are held exactly in a float, so adding
// and then subtracting (2, 3) gives back the same corners.
TEST(Vertex4, ValueOperationsAndRectangles) {
    Vertex4 q = kSquare;
    q += Vec2(2, 3);
    EXPECT_EQ(q, Vertex4({2, 3}, {2, 4}, {3, 4}, {3, 3}));
    EXPECT_NE(q, kSquare);
    q -= Vec2(2, 3);
    EXPECT_EQ(q, kSquare);
    EXPECT_EQ(kDiagonal.getRect(), Rect(0, 0, 10, 10));
    q.Zero();
    EXPECT_EQ(q, Vertex4());
    EXPECT_EQ(Vertex4::length(), 4);

    EXPECT_EQ(Vertex4::getRectMerge({}), Rect(0, 0, 0, 0));
    // The merged span is x from 0 to 6 and y from -2 to 1, hence width 6 and height 3.
    EXPECT_EQ(Vertex4::getRectMerge({kSquare, Vertex4({5, -2}, {5, -1}, {6, -1}, {6, -2})}),
              Rect(0, -2, 6, 3));
}

// Turned corners are computed in floating point and need not land exactly on whole numbers, so
// each coordinate may differ by up to 0.001.
void expectNear(const Vec2& actual, const Vec2& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(AreaData, CornersTurnClockwiseAboutThePivot) {
    auto area = AreaData::create({100, 100}, Size(10, 20), {0, 0}, 0.0f);
    area->calcArea();
    expectNear(area->getVertice1(), {100, 100});
    expectNear(area->getVertice2(), {100, 120});
    expectNear(area->getVertice3(), {110, 120});
    expectNear(area->getVertice4(), {110, 100});
    EXPECT_EQ(area->getRect(), Rect(100, 100, 10, 20));
    EXPECT_EQ(area->getSegments(), 4u);

    // With y pointing up, a clockwise quarter turn takes an offset (x, y) from the pivot to (y,
    // -x). Corner 2 goes from (0, 20) to (20, 0), that is (120, 100), and corner 3 from (10, 20)
    // to (20, -10), that is (120, 90).
    auto turned = AreaData::create({100, 100}, Size(10, 20), {0, 0}, 90.0f);
    turned->calcArea();
    expectNear(turned->getVertice2(), {120, 100});
    expectNear(turned->getVertice3(), {120, 90});

    // The origin moves the rectangle before it turns.
    auto offset = AreaData::create({0, 0}, Size(2, 2), {-1, -1}, 0.0f);
    offset->calcArea();
    // Position (0, 0) plus origin (-1, -1) gives the first corner; adding the size (2, 2) gives
    // the opposite one at (1, 1).
    expectNear(offset->getVertice1(), {-1, -1});
    expectNear(offset->getVertice3(), {1, 1});
}

TEST(AreaData, AreaTests) {
    auto a = AreaData::create({0, 0}, Size(10, 10), {0, 0}, 0.0f);
    auto small = AreaData::create({4, 4}, Size(2, 2), {0, 0}, 0.0f);
    // Turned by 45 degrees about (5, -2), its highest corner lies 3 * 0.707 = 2.12 above the
    // pivot, at about (7.12, 0.12). It reaches only 0.12 into the large square, so a small change
    // of position or size would turn this case round.
    auto diamond = AreaData::create({5, -2}, Size(3, 3), {0, 0}, 45.0f);
    auto far = AreaData::create({50, 50}, Size(1, 1), {0, 0}, 0.0f);
    // The corners are worked out for every area before any test reads them. The case table below
    // holds plain pointers, so the handles above must stay alive until the loop ends.
    for (auto* area : {a.get(), small.get(), diamond.get(), far.get()}) area->calcArea();

    EXPECT_TRUE(AreaData::intersectsPoint(a.get(), {5, 5}));
    EXPECT_FALSE(AreaData::intersectsPoint(a.get(), {11, 5}));
    EXPECT_FALSE(AreaData::intersectsLine(a.get(), {2, 2}, {3, 3}));
    EXPECT_TRUE(AreaData::intersectsLine(a.get(), {5, 5}, {15, 5}));

    struct Case {
        const char* what;
        const AreaData* first;
        const AreaData* second;
        bool intersects;
    };
    const Case cases[] = {
        {"small inside", a.get(), small.get(), true},
        {"turned square over the bottom edge", a.get(), diamond.get(), true},
        {"far apart", a.get(), far.get(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AreaData::intersectsArea(c.first, c.second), c.intersects);
        EXPECT_EQ(AreaData::intersectsArea(c.second, c.first), c.intersects);
    }
}

// Vec2::ZERO doubles as the answer for "no crossing", so callers have to compare with it before
// they use the point.
TEST(GeometryHelpers, SegmentCrossingPoint) {
    expectNear(getLineIntersectPoint(Line({0, 0}, {2, 2}), Line({0, 2}, {2, 0})), {1, 1});
    // Touching at an end counts.
    expectNear(getLineIntersectPoint(Line({1, 1}, {3, 1}), Line({3, 0}, {3, 5})), {3, 1});
    // Crossing only when extended, parallel, or of zero length: no point.
    EXPECT_EQ(getLineIntersectPoint(Line({0, 0}, {1, 1}), Line({3, 0}, {2, 1})), Vec2::ZERO);
    EXPECT_EQ(getLineIntersectPoint(Line({0, 0}, {1, 0}), Line({0, 1}, {1, 1})), Vec2::ZERO);
    // The first segment is the single point (1, 1). It lies on the second segment, yet a segment
    // without length still yields no point.
    EXPECT_EQ(getLineIntersectPoint(Line({1, 1}, {1, 1}), Line({0, 1}, {2, 1})), Vec2::ZERO);
    // A crossing exactly at the origin cannot be told from none.
    EXPECT_EQ(getLineIntersectPoint(Line({-1, -1}, {1, 1}), Line({-1, 1}, {1, -1})), Vec2::ZERO);
}

// A null pointer gives the empty rectangle whatever the count says. The three points span x from
// -1 to 3 and y from -2 to 6, hence Rect(-1, -2, 4, 8); without the third, y runs from 4 to 6
// only.
TEST(GeometryHelpers, RectangleFromPoints) {
    const Vec2 one[] = {{3, 4}};
    EXPECT_EQ(getRectFromPoints(one, 1), Rect(3, 4, 0, 0));
    EXPECT_EQ(getRectFromPoints(nullptr, 4), Rect(0, 0, 0, 0));
    const Vec2 many[] = {{3, 4}, {-1, 6}, {2, -2}};
    EXPECT_EQ(getRectFromPoints(many, 3), Rect(-1, -2, 4, 8));
    EXPECT_EQ(getRectFromPoints(many, 2), Rect(-1, 4, 4, 2)) << "only the first count points";
}

}  // namespace
}  // namespace zerv
