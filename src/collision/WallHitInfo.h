#pragma once

#include <utility>
#include <vector>

#include "data/Vertex4.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Object;
class Tile;

// One wall area of an object as the wall pass sees it: its box and, around
// it, the positions of the nearest wall edges (layer space, y up). The wall
// steps narrow the limits; initHit sets them 10000 pixels beyond the box,
// which stands for "no wall".
struct WallHitInfo {
    // The distance beyond the box that stands for no wall.
    static constexpr float NO_WALL = 10000.0f;

    // (wall bit, tile) of each tile the record's steps touched.
    using TouchedTileList = std::vector<std::pair<int, Tile*>>;

    int id = 0;  // the record's index in its group when it was added
    engine::Vec2 centre;
    engine::Vec2 boundMin;
    engine::Vec2 boundMax;
    engine::Size size;

    // The nearest wall edge on each side of the whole box.
    float wallLeft = 0;
    float wallRight = 0;
    float wallDown = 0;
    float wallUp = 0;
    // The same below and above, for walls over the left or right half.
    float leftHalfDown = 0;
    float leftHalfUp = 0;
    float rightHalfDown = 0;
    float rightHalfUp = 0;
    // The same left and right, for walls beside the lower or upper half.
    float lowerHalfLeft = 0;
    float lowerHalfRight = 0;
    float upperHalfLeft = 0;
    float upperHalfRight = 0;
    // The outermost edges of all walls met.
    float minWallLeftEdge = 0;
    float maxWallRightEdge = 0;
    float minWallBottomEdge = 0;
    float maxWallTopEdge = 0;

    engine::Vec2 push;  // accumulated push-back from other objects' walls
    Vertex4 sourceQuad;
    Object* owner = nullptr;  // not retained
    TouchedTileList touchedTiles;

    // Every limit 10000 beyond the box (maxWallTopEdge: the top minus
    // 10000), no push, size from the bounds, the owner, no touched tiles.
    void initHit(Object* object);
    // Widens the whole-box limits so that they take in the centre.
    void adjustHit();
    engine::Rect getRect() const { return engine::Rect(boundMin, size); }
};

}  // namespace zerv
