/*
 * Works out corners, edges and hits from its arguments alone and keeps no state. Corners from
 * calcNodeRotatedCorners go to makeRectEdgeList, whose edges checkCircleEdgeHit walks in list
 * order. The edges point into the corner array, and their clockwise direction decides which side
 * counts as outside.
 */
#include "collision/Geometry.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "engine/core/Node.h"

namespace zerv {

RectCorners calcNodeRotatedCorners(const engine::Node& node) {
    const engine::Size& content = node.getContentSize();
    const engine::Vec2 size(content.width * node.getScaleX(), content.height * node.getScaleY());
    const engine::Vec2 half = size * 0.5f;
    // The corners are kept as angles seen from the centre, and the lower two are the upper two
    // negated. A 4 by 2 node without rotation has half (2, 1), giving offsets (2, 1), (-2, 1), (2,
    // -1) and (-2, -1).
    const double toCorner = std::atan2(half.y, half.x);
    const double toUpperLeft = std::atan2(half.y, -half.x);
    const double reach = half.length();
    // The engine turns clockwise.
    const double turn = -node.getRotation() * std::numbers::pi / 180.0;
    const engine::Vec2& anchor = node.getAnchorPoint();
    const engine::Vec2 centre =
        node.getPosition() + engine::Vec2((0.5f - anchor.x) * size.x, (0.5f - anchor.y) * size.y);
    const auto corner = [&](double angle) {
        return engine::Vec2(static_cast<float>(centre.x + reach * std::cos(turn + angle)),
                            static_cast<float>(centre.y + reach * std::sin(turn + angle)));
    };
    return {corner(toCorner), corner(toUpperLeft), corner(-toCorner), corner(-toUpperLeft), centre};
}

std::vector<RectEdge> makeRectEdgeList(const RectCorners& corners) {
    return {{&corners[UPPER_LEFT], &corners[UPPER_RIGHT], 1},
            {&corners[UPPER_RIGHT], &corners[LOWER_RIGHT], 4},
            {&corners[LOWER_RIGHT], &corners[LOWER_LEFT], 8},
            {&corners[LOWER_LEFT], &corners[UPPER_LEFT], 2}};
}

bool checkCircleEdgeHit(const std::vector<RectEdge>& edges, const engine::Vec2& start, const engine::Vec2& end,
                        float diameter, int sideMask, float restitution, const engine::Vec2& velocity,
                        engine::Vec2& outPosition, engine::Vec2& outVelocity, bool facingOnly) {
    const float radius = diameter * 0.5f;
    const engine::Vec2 path = end - start;
    engine::Vec2 point = end;
    for (const RectEdge& edge : edges) {
        if (!(edge.sideBit & sideMask) || !edge.start || !edge.end) continue;
        const engine::Vec2& a = *edge.start;
        const engine::Vec2& b = *edge.end;
        const engine::Vec2 side = b - a;
        // A path crossing the edge strictly is stopped where it crosses.
        const float c1 = path.cross(a - start), c2 = path.cross(b - start);
        const float c3 = side.cross(start - a), c4 = side.cross(end - a);
        const float den = path.y * side.x - path.x * side.y;
        // Opposite signs mean that the ends of each segment lie on different sides of the other. A
        // path that only touches the edge gives a product of 0, and the point is left as it is.
        if (c3 * c4 < 0.0f && c1 * c2 < 0.0f && den != 0.0f) {
            // For the edge (0, 0) to (10, 0) and a path from (4, 5) to (4, -5), den is -100 and t
            // is -40 / -100 = 0.4, so the point becomes (4, 0).
            const float t = (path.y * (start.x - a.x) - path.x * (start.y - a.y)) / den;
            point = a + side * t;
        }
        const float sideLengthSq = side.lengthSquared();
        // An edge without length has no direction and would make the next division one by zero.
        if (sideLengthSq == 0.0f) continue;
        const float across = (point.x - a.x) * side.y - (point.y - a.y) * side.x;
        const float distanceSq = across * across / sideLengthSq;
        if (radius * radius < distanceSq) continue;
        const float fromA = (point - a).dot(side), fromB = (point - b).dot(side);
        // The products differ in sign when the point projects between the two ends. Beyond them,
        // the circle must reach one of the end points to hit.
        const bool beside = fromA * fromB <= 0.0f;
        if (!beside && a.distanceSquared(point) > radius * radius && b.distanceSquared(point) > radius * radius)
            continue;
        // Turning the side a quarter left gives the outer normal for clockwise edges: the top side
        // (w, 0) yields (0, 1).
        const engine::Vec2 normal = engine::Vec2(-side.y, side.x).getNormalized();
        if (facingOnly && velocity.dot(normal) >= 0.0f) continue;
        const float k = (-velocity).dot(normal);
        // For velocity (3, -4) and normal (0, 1), k is 4. The slide gives (3, 0); a bounce with
        // restitution 0.5 gives (3, 4) * 0.5 = (1.5, 2).
        outVelocity = restitution > 0.0f ? (velocity + normal * (2.0f * k)) * restitution : velocity + normal * k;
        outPosition = point + normal * (radius - std::sqrt(distanceSq));
        // The first edge that passes every test decides the result; later ones are not compared.
        return true;
    }
    return false;
}

bool intersectSegments(const engine::Vec2& a0, const engine::Vec2& a1, const engine::Vec2& b0,
                       const engine::Vec2& b1, engine::Vec2& out) {
    const engine::Vec2 dA = a1 - a0;
    const float den = (b1.y - b0.y) * dA.x - (b1.x - b0.x) * dA.y;
    // Zero for parallel segments and also when either segment has no length; out stays unwritten.
    if (den == 0.0f) return false;
    // t runs along a and u along b. For (0, 0)-(4, 4) and (0, 4)-(4, 0), den is -32 and both are
    // 0.5, so out is (2, 2).
    const float t = ((b0.x - a0.x) * (b1.y - b0.y) - (b0.y - a0.y) * (b1.x - b0.x)) / den;
    const float u = ((b0.x - a0.x) * dA.y - (b0.y - a0.y) * dA.x) / den;
    if (t < 0.0f || t > 1.0f || u < 0.0f || u > 1.0f) return false;
    out = a0 + dA * t;
    return true;
}

int countSetBits(uint32_t value) { return std::popcount(value); }

bool rectContainsCenterOf(const engine::Rect& a, const engine::Rect& b) {
    return a.containsPoint(engine::Vec2(b.getMidX(), b.getMidY()));
}

bool rectIntersectsShrunkY(const engine::Rect& a, const engine::Rect& b) {
    // A rect from y 0 to 10 is tested as 0.6 to 9.4, so a slight overlap at its top or bottom does
    // not count.
    const engine::Rect shrunk(a.origin.x, a.origin.y + 0.6f, a.size.width, a.size.height - 1.2f);
    return shrunk.intersectsRect(b);
}

}  // namespace zerv
