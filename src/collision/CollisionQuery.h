#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "collision/MtVector.h"
#include "data/GroupBit.h"
#include "data/Vertex4.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {
class Node;
}

namespace zerv {

class Object;
class OthersLoopCourse;
class Slope;
class Tile;
struct WallHitInfo;

// Small shared operations of the collision code: group bits, whether a tile
// is a wall for an object, the tiles, slopes and loop courses of the current
// scene's layers around a box, and bounding boxes of area lists. None keeps
// state between calls; the wall pass calls them on its worker threads.
// Boxes are in layer space (y up).

// The bit of an object or tile group, 0 for a group no mask can name.
using data::groupBit;

// Whether the tile stops the object. A limit tile holds its owner, or
// without one the objects of group 0; another tile stops every object when
// ignoreTileGroups is set, else the objects that collide with its group.
bool isTileWallForObject(const Object* object, const Tile* tile, bool ignoreTileGroups);

// Layer kinds as SceneLayer::getType gives them; a layer id below 1 stands
// for every layer of the kind, in the scene's order.
constexpr int LAYER_KIND_SCENE = 0;
constexpr int LAYER_KIND_MENU = 1;

using TileList = std::vector<Tile*>;
using SlopeList = MtVector<Slope*>;
// Plain pointers: the wall pass asks from its workers (no reference counts).
using LoopCourseList = std::vector<OthersLoopCourse*>;

// The wall tiles of the box min-max (one layer: also of the box moved back
// by move), each layer's followed by the object's enabled limit tiles that
// meet the box and the box moved back.
TileList getLayerWallTileList(int layerKind, int layerId, Object* object, const engine::Vec2& min,
                              const engine::Vec2& max, const engine::Vec2& move);
// The tiles under an attack quad, with the limit tiles as above.
TileList getLayerAttackTileList(int layerKind, int layerId, const Vertex4& quad, Object* object);
// The overlap-mask tiles of every layer of the kind for the rectangle with
// top-left a and bottom-right b.
TileList getLayerOverlapMaskTileList(int layerKind, const engine::Vec2& a, const engine::Vec2& b);
// The slopes of one layer near the box swept back by move; null for a
// layer id below 1 or a layer that does not exist.
std::unique_ptr<SlopeList> getLayerCollisionSlopeList(int layerKind, int layerId, const engine::Vec2& min,
                                                      const engine::Vec2& max, const engine::Vec2& move);
// The loop courses of one layer meeting the box; none for a layer id below
// 1 or a layer that does not exist.
std::optional<LoopCourseList> getLayerCollisionLoopCourseList(int layerKind, int layerId,
                                                              const engine::Vec2& min, const engine::Vec2& max);
// Mode 1: a tile of a layer in front of the object's (a lower id) marks the
// object as hidden by tiles. Other modes do nothing.
void markTileOverlapFlag(Object* object, const TileList& tiles, int mode);

// Bounding boxes. min and max take every entry's box; centre is their
// floored middle. The inclusive forms give the last pixel covered, the int
// form the first pixel past it, the plain form the exact corners. An empty
// quad list gives centre (0, 0) and min and max at -FLT_MAX and FLT_MAX.
// Node boxes are position and content size; nodes without area are passed
// over and a null entry ends the list. False, nothing written, when no node
// counts.
bool calcNodeArrayBoundsInclusive(const std::vector<engine::Node*>* nodes, engine::Vec2& centre,
                                  engine::Vec2& min, engine::Vec2& max);
void calcVertex4ListBoundsInclusive(const std::vector<Vertex4>& quads, engine::Vec2& centre, engine::Vec2& min,
                                    engine::Vec2& max);
void calcVertex4ListBoundsInt(const std::vector<Vertex4>& quads, engine::Vec2& centre, engine::Vec2& min,
                              engine::Vec2& max);
void calcVertex4ListBounds(const std::vector<Vertex4>& quads, engine::Vec2& centre, engine::Vec2& min,
                           engine::Vec2& max);

// Appends to result, once each, the candidates with a wall area that
// touches the record on a side, above or below (a gap of up to 0.6 counts).
// A null candidate ends the list.
void collectSideTouchingWallObjects(const WallHitInfo& record, const std::vector<Object*>& candidates,
                                    std::vector<engine::RefPtr<Object>>& result);

}  // namespace zerv
