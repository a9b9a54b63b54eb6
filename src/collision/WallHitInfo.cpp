/*
 * Prepares a wall record for the wall steps and tidies its limits afterwards. The bounds must be
 * set before initHit, and the centre before adjustHit.
 */
#include "collision/WallHitInfo.h"

#include <algorithm>

namespace zerv {

void WallHitInfo::initHit(Object* object) {
    const float left = boundMin.x - NO_WALL;
    const float right = boundMax.x + NO_WALL;
    const float down = boundMin.y - NO_WALL;
    const float up = boundMax.y + NO_WALL;
    // The rightmost edge starts far left so that any wall met can raise it. A box from x = 100 to
    // 132 starts with limits -9900 and 10132.
    wallLeft = lowerHalfLeft = upperHalfLeft = maxWallRightEdge = left;
    wallRight = lowerHalfRight = upperHalfRight = minWallLeftEdge = right;
    wallDown = leftHalfDown = rightHalfDown = down;
    wallUp = leftHalfUp = rightHalfUp = minWallBottomEdge = up;
    // The highest top edge starts from the box's top, not its bottom.
    maxWallTopEdge = boundMax.y - NO_WALL;
    push = engine::Vec2::ZERO;
    size = engine::Size(boundMax.x - boundMin.x, boundMax.y - boundMin.y);
    owner = object;
    touchedTiles.clear();
}

void WallHitInfo::adjustHit() {
    // A left limit of 120 with the centre at 116 becomes 116.
    wallLeft = std::min(wallLeft, centre.x);
    wallRight = std::max(wallRight, centre.x);
    wallDown = std::min(wallDown, centre.y);
    wallUp = std::max(wallUp, centre.y);
}

}  // namespace zerv
