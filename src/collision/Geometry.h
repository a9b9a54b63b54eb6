#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Vec2.h"

namespace engine {
class Node;
}

namespace zerv {

// Geometry shared by the collision users, in layer space (y up). Side bits
// are the wall bits: 1 up, 2 left, 4 right, 8 down.

// A node's drawn corners and centre, in its parent's space: upper right,
// upper left, lower right, lower left, centre.
enum RectCorner : int { UPPER_RIGHT = 0, UPPER_LEFT, LOWER_RIGHT, LOWER_LEFT, CENTER };
using RectCorners = std::array<engine::Vec2, 5>;
RectCorners calcNodeRotatedCorners(const engine::Node& node);

// One side of a rectangle; the points belong to the corner array, which must
// outlive the edge.
struct RectEdge {
    const engine::Vec2* start = nullptr;
    const engine::Vec2* end = nullptr;
    int sideBit = 0;
};
// The four sides clockwise from the top: up, right, down, left.
std::vector<RectEdge> makeRectEdgeList(const RectCorners& corners);

// Whether a circle of the given diameter moving from start to end meets an
// edge whose side bit is in the mask. On a hit, the centre set off from the
// edge by the radius and the velocity after the bounce (restitution > 0) or
// the slide go to the out parameters; otherwise nothing is written. With
// facingOnly, only circles moving against the edge's outer normal hit.
bool checkCircleEdgeHit(const std::vector<RectEdge>& edges, const engine::Vec2& start, const engine::Vec2& end,
                        float diameter, int sideMask, float restitution, const engine::Vec2& velocity,
                        engine::Vec2& outPosition, engine::Vec2& outVelocity, bool facingOnly);

// Whether segments a0-a1 and b0-b1 cross (end points included); the crossing
// goes to out. Parallel segments never cross.
bool intersectSegments(const engine::Vec2& a0, const engine::Vec2& a1, const engine::Vec2& b0,
                       const engine::Vec2& b1, engine::Vec2& out);

int countSetBits(uint32_t value);

// Whether a holds b's middle (edges included).
bool rectContainsCenterOf(const engine::Rect& a, const engine::Rect& b);
// Whether a, made 1.2 lower (0.6 off its bottom and its top), meets b.
bool rectIntersectsShrunkY(const engine::Rect& a, const engine::Rect& b);

}  // namespace zerv
