/*
 * Checks that polygon shapes are built with the right vertices, that their bounding rect is kept
 * or recomputed at the right time, and that the static overlap tests treat borders, empty shapes
 * and flat shapes as expected. Shapes come from the factory functions and go by raw pointer into
 * the static tests, so the returned owner has to outlive the call. Angles are in degrees and turn
 * counter-clockwise with y up. The expected values are worked out by hand and compared within
 * 0.001.
 */
#include <gtest/gtest.h>

#include <vector>

#include "collision/PolygonShape.h"

namespace {

using zerv::PolygonShape;

// Vertices are compared by index, so the starting vertex and the winding count as well as the
// positions. A wrong count makes ASSERT_EQ leave this helper before the loop can index past the
// end; the calling test carries on.
void expectVertices(const PolygonShape& shape, const std::vector<engine::Vec2>& expected, const char* what) {
    ASSERT_EQ(shape.getCount(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(shape.getVertices()[i].x, expected[i].x, 1e-3f) << what << " vertex " << i;
        EXPECT_NEAR(shape.getVertices()[i].y, expected[i].y, 1e-3f) << what << " vertex " << i;
    }
}

void expectRect(const engine::Rect& actual, const engine::Rect& expected, const char* what) {
    EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3f) << what;
    EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3f) << what;
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3f) << what;
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3f) << what;
}

TEST(PolygonShapeTest, BuildsCirclesRectanglesFansAndTriangles) {
    const auto circle = PolygonShape::createCircle({0, 0}, 10, 4);
    expectVertices(*circle, {{10, 0}, {0, 10}, {-10, 0}, {0, -10}}, "circle");
    expectRect(circle->getBoundingRect(), {-10, -10, 20, 20}, "circle rect");

    // The turn is about the centre (5, 10): corner (0, 0) lies at (-5, -10) from it, which turns
    // to (10, -5) and so lands on (15, 5).
    const auto turned = PolygonShape::createRectangle(engine::Rect(0, 0, 10, 20), 90);
    EXPECT_EQ(turned->getPosition(), engine::Vec2(5, 10));
    expectVertices(*turned, {{15, 5}, {15, 15}, {-5, 15}, {-5, 5}}, "rectangle turned 90");

    // The fan's centre comes first, then three points spread over the arc. The 90 degrees are
    // centred on direction 0, so the points stand at -45, 0 and 45 degrees.
    const auto fan = PolygonShape::createFan({0, 0}, 100, 0, 90, 3);
    expectVertices(*fan, {{0, 0}, {70.7107f, -70.7107f}, {100, 0}, {70.7107f, 70.7107f}}, "fan");

    const auto triangle = PolygonShape::createTriangle({1, 1}, {3, 1}, {1, 2}, 90);
    expectVertices(*triangle, {{1, 1}, {1, 3}, {0, 1}}, "triangle turned about its first point");

    // The third argument is the spot inside the rectangle that lands on the position: with (1, 1)
    // the lower corner is at 10 - 1 = 9 on both axes.
    const auto centred = PolygonShape::createRectangleCenterPoint({10, 10}, engine::Size(4, 2), {1, 1}, 0);
    expectVertices(*centred, {{9, 9}, {13, 9}, {13, 11}, {9, 11}}, "rectangle by its centre point");

    const auto ellipse = PolygonShape::createEllipse({0, 0}, 20, 10, 0, 4);
    expectVertices(*ellipse, {{20, 0}, {0, 10}, {-20, 0}, {0, -10}}, "ellipse");
}

// getBoundingRect answers from a stored rect that setAngle leaves stale and setPosition renews,
// while getRect works from the current vertices. Code that turns a shape without moving it sees
// the old 10 by 20 extent.
TEST(PolygonShapeTest, TurningKeepsTheStoredRectUntilTheNextMove) {
    const auto shape = PolygonShape::createRectangle(engine::Vec2(0, 0), engine::Size(10, 20), 0);
    shape->setAngle(90);
    expectRect(shape->getBoundingRect(), {-5, -10, 10, 20}, "after setAngle");
    expectRect(shape->getRect(), {-10, -5, 20, 10}, "computed afresh");
    EXPECT_FLOAT_EQ(shape->getAngle(), 90);
    shape->setPosition({100, 0});
    expectRect(shape->getBoundingRect(), {90, -5, 20, 10}, "after setPosition");
}

TEST(PolygonShapeTest, PointAndPolygonTests) {
    const engine::Vec2 square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const auto shape = PolygonShape::create({0, 0}, square, 4);
    struct Case {
        engine::Vec2 point;
        bool inside;
    };
    for (const Case& c : {Case{{5, 5}, true}, Case{{0, 5}, true}, Case{{11, 5}, false}, Case{{5, -0.1f}, false}})
        EXPECT_EQ(PolygonShape::intersectsPoint(shape.get(), c.point), c.inside) << c.point.x << ", " << c.point.y;
    // A shape without vertices is expected to hold even a far-off point, so a true answer does not
    // prove that the shape has an area.
    const auto empty = PolygonShape::create({0, 0}, nullptr, 0);
    EXPECT_TRUE(PolygonShape::intersectsPoint(empty.get(), {1000, 1000}));
    // A shape without area (one spot, or a flat line) holds only its own
    // points: all its edges are flat against any point on its line.
    const engine::Vec2 spot[] = {{5, 5}, {5, 5}, {5, 5}, {5, 5}};
    const auto dot = PolygonShape::create({0, 0}, spot, 4);
    EXPECT_TRUE(PolygonShape::intersectsPoint(dot.get(), {5, 5}));
    EXPECT_FALSE(PolygonShape::intersectsPoint(dot.get(), {1000, 1000}));
    const engine::Vec2 flat[] = {{0, 0}, {10, 0}, {10, 0}, {0, 0}};
    const auto line = PolygonShape::create({0, 0}, flat, 4);
    EXPECT_TRUE(PolygonShape::intersectsPoint(line.get(), {4, 0}));
    // (30, 0) is in line with the flat shape but beyond its end at x 10, so being collinear is not
    // enough.
    EXPECT_FALSE(PolygonShape::intersectsPoint(line.get(), {30, 0}));
    EXPECT_FALSE(PolygonShape::intersectsPoint(line.get(), {4, 3}));

    // The two squares share just the border x = 10 between y 5 and 10, and contact without any
    // common area counts. The next one starts at 11 and leaves a gap of 1.
    const engine::Vec2 touching[] = {{10, 5}, {20, 5}, {20, 15}, {10, 15}};
    const auto other = PolygonShape::create({0, 0}, touching, 4);
    EXPECT_TRUE(PolygonShape::intersectsPolygonShape(shape.get(), other.get()));
    const engine::Vec2 apart[] = {{11, 5}, {20, 5}, {20, 15}, {11, 15}};
    EXPECT_FALSE(PolygonShape::intersectsPolygonShape(shape.get(), PolygonShape::create({0, 0}, apart, 4).get()));
    EXPECT_TRUE(PolygonShape::intersectsRect(shape.get(), engine::Rect(9, 9, 5, 5)));
    EXPECT_FALSE(PolygonShape::intersectsRect(shape.get(), engine::Rect(12, 12, 5, 5)));
    EXPECT_TRUE(PolygonShape::intersectsTriangle(shape.get(), {5, 5}, {30, 5}, {5, 30}));
    // The line test looks for a crossed edge: this segment cuts the left side at (0, 5), whereas
    // one with both ends inside cuts none.
    EXPECT_TRUE(PolygonShape::intersectsLine(shape.get(), {-5, 5}, {5, 5}));
    EXPECT_FALSE(PolygonShape::intersectsLine(shape.get(), {2, 2}, {8, 8}));  // wholly inside
}

TEST(PolygonShapeTest, FanTests) {
    struct Case {
        const char* name;
        float angle, arc, radiusX, radiusY;
        engine::Vec2 point;
        bool inside;
    };
    // Angle is the middle of the arc and arc its full width, so facing right with 90 covers -45 to
    // 45 degrees: (5, 1) at about 11 is in, (1, 5) at about 79 is out. The ellipse border counts
    // as inside. With radius -1 the squared formula alone would give 1/25 and accept the point, so
    // such radii have to be refused separately.
    const Case cases[] = {
        {"full ellipse, on its top", 0, 360, 10, 5, {0, 5}, true},
        {"full ellipse, above", 0, 360, 10, 5, {0, 5.1f}, false},
        {"negative radius", 0, 360, -1, 5, {0, 1}, false},
        {"zero radius", 0, 360, 0, 5, {0, 1}, false},
        {"quarter facing right, ahead", 0, 90, 10, 10, {5, 1}, true},
        {"quarter facing right, beside", 0, 90, 10, 10, {1, 5}, false},
        {"quarter facing right, below the axis", 0, 90, 10, 10, {5, -1}, true},
        {"quarter facing up, ahead", 90, 90, 10, 10, {1, 5}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolygonShape::intersectsFanPoint({0, 0}, c.angle, c.arc, c.radiusX, c.radiusY, c.point), c.inside)
            << c.name;

    const auto fan = PolygonShape::createFan({0, 0}, 100, 0, 90, 3);
    EXPECT_TRUE(PolygonShape::intersectsFanPoint(fan.get(), {50, 0}));
    EXPECT_FALSE(PolygonShape::intersectsFanPoint(fan.get(), {-10, 0}));
    // Radii passed in replace the fan's own 100: (50, 10) is about 51 from the centre, within 100
    // but beyond 40.
    EXPECT_TRUE(PolygonShape::intersectsFanPoint(fan.get(), 100, 100, {50, 10}));
    EXPECT_FALSE(PolygonShape::intersectsFanPoint(fan.get(), 40, 40, {50, 10}));
    EXPECT_TRUE(PolygonShape::intersectsFunPolygonShape(fan.get(), PolygonShape::createRectangle(engine::Rect(40, -5, 10, 10), 0).get()));
    EXPECT_FALSE(PolygonShape::intersectsFunPolygonShape(fan.get(), PolygonShape::createRectangle(engine::Rect(-50, -5, 10, 10), 0).get()));
}

}  // namespace
