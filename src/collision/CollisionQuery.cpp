/*
 * Gathers tiles, slopes and loop courses from the current scene's layers, decides whether a tile
 * stops an object, and computes bounds and contacts of wall areas. Layer queries fetch the scene,
 * then pick one layer or walk those of a kind; the wall and attack queries also append the
 * object's limit tiles. The three quad-list bounds share one template and differ just in how a
 * quad becomes a box. Without a scene or a matching layer, the queries return an empty or null
 * result.
 */
#include "collision/CollisionQuery.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "app/GameManager.h"
#include "collision/LimitTile.h"
#include "collision/LimitTileSet.h"
#include "collision/LimitTileSetList.h"
#include "collision/Tile.h"
#include "collision/WallHitInfo.h"
#include "data/ObjectData.h"
#include "engine/base/Rect.h"
#include "engine/core/Node.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"

namespace zerv {

namespace {

// Contact tolerances of the side test.
constexpr float TOUCH_GAP = 0.6f;
constexpr float TOUCH_REACH = 1.2f;

Scene* currentScene() {
    return GameManager::hasInstance() ? GameManager::getInstance()->getCurrentScene() : nullptr;
}

// Null for an unknown kind as well as for an id the scene does not have, so callers test the
// result once.
SceneLayer* layerOf(const Scene& scene, int kind, int layerId) {
    if (kind == LAYER_KIND_SCENE) return scene.getSceneLayer(layerId);
    if (kind == LAYER_KIND_MENU) return scene.getMenuLayer(layerId);
    return nullptr;
}

// The layers of the kind in the scene's order; none for another kind.
std::vector<SceneLayer*> layersOf(const Scene& scene, int kind) {
    std::vector<SceneLayer*> layers;
    if (kind != LAYER_KIND_SCENE && kind != LAYER_KIND_MENU) return layers;
    for (const auto& [id, layer] : kind == LAYER_KIND_SCENE ? scene.getSceneLayerList() : scene.getMenuLayerList()) {
        // Null layers are dropped here, which lets the loops over this list use each entry without
        // a test.
        if (layer) layers.push_back(layer.get());
    }
    return layers;
}

// The object's enabled limit tiles, placed by the camera, that meet area.
void appendLimitTiles(const Scene& scene, const Object* object, const engine::Rect& area, TileList& tiles) {
    // An object without limit sets, or with none enabled, adds nothing; a null object is treated
    // the same way.
    const LimitTileSetList* sets = object ? object->getLimitTileSetList() : nullptr;
    LimitTileSet* set = sets ? sets->getEnableLimitTileSet() : nullptr;
    if (set) set->appendTilesMeeting(scene.getCamera(), area, tiles);
}

void appendAll(TileList& to, const TileList& from) { to.insert(to.end(), from.begin(), from.end()); }

// One entry's box for the bounds: origin and far corner.
struct Box {
    engine::Vec2 min;
    engine::Vec2 max;
};

// Drops the fraction toward zero, unlike floor: 2.9 gives 2 and -0.5 gives 0. The value must fit
// in an int.
float cut(float value) { return static_cast<float>(static_cast<int>(value)); }

// For x 2.5 and width 4 this gives 2 to 5, intBox gives 2 to 6, and exactBox gives 2.5 to 6.5. The
// sum is formed before the cut, so the fraction of x can still move the far edge.
Box inclusiveBox(float x, float y, float w, float h) {
    return {{cut(x), cut(y)}, {cut(x + w - 1), cut(y + h - 1)}};
}
Box intBox(float x, float y, float w, float h) { return {{cut(x), cut(y)}, {cut(x + w), cut(y + h)}}; }
Box exactBox(float x, float y, float w, float h) { return {{x, y}, {x + w, y + h}}; }

// Floor rounds down for negative sums too: edges -4 and 1 have their middle at -1.5, which becomes
// -2.
engine::Vec2 flooredMiddle(const engine::Vec2& min, const engine::Vec2& max) {
    return engine::Vec2(std::floor((min.x + max.x) * 0.5f), std::floor((min.y + max.y) * 0.5f));
}

template <class BoxOf>
void quadListBounds(const std::vector<Vertex4>& quads, BoxOf boxOf, engine::Vec2& centre, engine::Vec2& min,
                    engine::Vec2& max) {
    if (quads.empty()) {
        centre = engine::Vec2::ZERO;
        min = engine::Vec2(-FLT_MAX, -FLT_MAX);
        max = engine::Vec2(FLT_MAX, FLT_MAX);
        return;
    }
    for (size_t i = 0; i < quads.size(); ++i) {
        const Vertex4& quad = quads[i];
        // The box comes from corners 0 and 2 alone, so corner 0 must be the lower one on both axes
        // for min to stay below max.
        const engine::Vec2 size = quad[2] - quad[0];
        const Box box = boxOf(quad[0].x, quad[0].y, size.x, size.y);
        // The first box seeds the result, so whatever the caller's min and max held before has no
        // influence.
        if (i == 0) {
            min = box.min;
            max = box.max;
            continue;
        }
        min = engine::Vec2(std::min(min.x, box.min.x), std::min(min.y, box.min.y));
        max = engine::Vec2(std::max(max.x, box.max.x), std::max(max.y, box.max.y));
    }
    centre = flooredMiddle(min, max);
}

// Whether the wall quad's rect touches the record on a side, or else above
// or below.
bool touchesRecord(const WallHitInfo& record, const engine::Rect& quad) {
    const float left = quad.getMinX();
    const float right = quad.getMaxX();
    const float bottom = quad.getMinY();
    const float top = quad.getMaxY();
    // Beside the record: the heights must overlap, and then x alone decides, with no fall back to
    // the test below. A floor just under the record must not count as a side, so its top has to
    // rise 1.2 above the record's bottom. With the bottom at 100, a floor top at 101 fails, as
    // 99.8 is less than 100.
    if (record.boundMax.y >= bottom + TOUCH_GAP && top - TOUCH_REACH >= record.boundMin.y) {
        return (left <= record.centre.x && right >= record.boundMin.x - TOUCH_GAP) ||
               (right >= record.centre.x && record.boundMax.x + TOUCH_GAP >= left);
    }
    // Above or below: the same test with the axes swapped. The floor with its top at 101 touches
    // here if the widths overlap and its bottom is not above the record's centre, since 101 is at
    // least 100 - 0.6.
    if (record.boundMax.x >= left + TOUCH_GAP && right - TOUCH_REACH >= record.boundMin.x) {
        return (bottom <= record.centre.y && top >= record.boundMin.y - TOUCH_GAP) ||
               (top >= record.centre.y && record.boundMax.y + TOUCH_GAP >= bottom);
    }
    return false;
}

}  // namespace

bool isTileWallForObject(const Object* object, const Tile* tile, bool ignoreTileGroups) {
    if (!tile) return false;
    // Limit tiles are settled before the flag is looked at, so ignoreTileGroups does not turn
    // another object's limit tile into a wall.
    if (tile->getType() == Tile::EnumType::Limit) {
        const auto* limit = dynamic_cast<const LimitTile*>(tile);
        return limit && limit->isNeedCheck(object);
    }
    if (ignoreTileGroups) return true;
    const data::ObjectData* definition = object ? object->getObjectData() : nullptr;
    // Without an object or its definition there is no mask, so the tile is no wall. A group whose
    // bit is 0 never matches either.
    return definition && (definition->getCollideWithTileGroupBit() & groupBit(tile->getGroup())) != 0;
}

TileList getLayerWallTileList(int layerKind, int layerId, Object* object, const engine::Vec2& min,
                              const engine::Vec2& max, const engine::Vec2& move) {
    TileList tiles;
    const Scene* scene = currentScene();
    if (!scene) return tiles;
    const engine::Size size(max.x - min.x, max.y - min.y);
    // Covers the box at both ends of the move. For x from 100 to 120 and a move of 8, the earlier
    // box starts at 92, so the area runs from 92 to 120.
    const engine::Rect area = engine::Rect(min, size).unionWithRect(engine::Rect(min - move, size));
    if (layerId >= 1) {
        SceneLayer* layer = layerOf(*scene, layerKind, layerId);
        // A layer that does not exist ends the query before the limit tiles, so the list stays
        // empty even if the object has some.
        if (!layer) return tiles;
        tiles = layer->getCollisionTileList(min, max, move);
        appendLimitTiles(*scene, object, area, tiles);
        return tiles;
    }
    // Every layer: the move does not widen the layers' tiles, only the
    // limit tiles, which come after each layer's.
    for (SceneLayer* layer : layersOf(*scene, layerKind)) {
        appendAll(tiles, layer->getCollisionTileOverlapList(min, max));
        appendLimitTiles(*scene, object, area, tiles);
    }
    return tiles;
}

TileList getLayerAttackTileList(int layerKind, int layerId, const Vertex4& quad, Object* object) {
    TileList tiles;
    const Scene* scene = currentScene();
    if (!scene) return tiles;
    // Limit tiles are tested against the quad's rect, while the layers receive the quad itself.
    const engine::Rect area = quad.getRect();
    if (layerId >= 1) {
        SceneLayer* layer = layerOf(*scene, layerKind, layerId);
        if (!layer) return tiles;
        tiles = layer->getCollisionTileList(quad);
        appendLimitTiles(*scene, object, area, tiles);
        return tiles;
    }
    for (SceneLayer* layer : layersOf(*scene, layerKind)) {
        appendAll(tiles, layer->getCollisionTile2List(quad));
        appendLimitTiles(*scene, object, area, tiles);
    }
    return tiles;
}

TileList getLayerOverlapMaskTileList(int layerKind, const engine::Vec2& a, const engine::Vec2& b) {
    TileList tiles;
    const Scene* scene = currentScene();
    if (!scene) return tiles;
    // No object takes part, so unlike the wall and attack queries this one adds no limit tiles.
    for (SceneLayer* layer : layersOf(*scene, layerKind))
        appendAll(tiles, layer->getCollisionTileOverlapMaskList(a, b));
    return tiles;
}

std::unique_ptr<SlopeList> getLayerCollisionSlopeList(int layerKind, int layerId, const engine::Vec2& min,
                                                      const engine::Vec2& max, const engine::Vec2& move) {
    // An id below 1 leaves the scene null, and the null then passes down to the result without a
    // layer lookup.
    const Scene* scene = layerId >= 1 ? currentScene() : nullptr;
    SceneLayer* layer = scene ? layerOf(*scene, layerKind, layerId) : nullptr;
    return layer ? layer->getCollisionSlopeList(min, max, move) : nullptr;
}

std::optional<LoopCourseList> getLayerCollisionLoopCourseList(int layerKind, int layerId,
                                                              const engine::Vec2& min, const engine::Vec2& max) {
    const Scene* scene = layerId >= 1 ? currentScene() : nullptr;
    SceneLayer* layer = scene ? layerOf(*scene, layerKind, layerId) : nullptr;
    // Kept apart from an empty list, so a caller can tell a missing layer from one that has no
    // courses in the box.
    if (!layer) return std::nullopt;
    return layer->getCollisionLoopCourseList(min, max);
}

void markTileOverlapFlag(Object* object, const TileList& tiles, int mode) {
    if (mode != 1 || !object) return;
    for (const Tile* tile : tiles) {
        // A null entry ends the list; tiles after it are not looked at.
        if (!tile) break;
        // One tile with a lower layer id is enough, so the search stops there. The flag is set
        // here but never cleared.
        if (tile->getLayerId() < object->getLayerId()) {
            object->setOverlapFlag(true, Object::OVERLAP_EFFECT_TARGET_TILE);
            return;
        }
    }
}

bool calcNodeArrayBoundsInclusive(const std::vector<engine::Node*>* nodes, engine::Vec2& centre,
                                  engine::Vec2& min, engine::Vec2& max) {
    if (!nodes) return false;
    bool counted = false;
    // Results are built in locals and copied out at the end, which keeps the caller's vectors
    // untouched when nothing counts.
    engine::Vec2 low;
    engine::Vec2 high;
    for (const engine::Node* node : *nodes) {
        if (!node) break;
        const engine::Size& size = node->getContentSize();
        // A width of 0 would put the last pixel before the first, so such nodes must not reach
        // inclusiveBox.
        if (size.width <= 0 || size.height <= 0) continue;
        const engine::Vec2& position = node->getPosition();
        const Box box = inclusiveBox(position.x, position.y, size.width, size.height);
        // The first counted box is taken whole, since low and high hold no real bounds yet. Nodes
        // at (0, 0) sized 10 by 10 and at (20, 5) sized 4 by 4 give (0, 0) to (23, 9), with the
        // centre at (11, 4).
        low = counted ? engine::Vec2(std::min(low.x, box.min.x), std::min(low.y, box.min.y)) : box.min;
        high = counted ? engine::Vec2(std::max(high.x, box.max.x), std::max(high.y, box.max.y)) : box.max;
        counted = true;
    }
    if (!counted) return false;
    min = low;
    max = high;
    centre = flooredMiddle(min, max);
    return true;
}

void calcVertex4ListBoundsInclusive(const std::vector<Vertex4>& quads, engine::Vec2& centre, engine::Vec2& min,
                                    engine::Vec2& max) {
    quadListBounds(quads, inclusiveBox, centre, min, max);
}

void calcVertex4ListBoundsInt(const std::vector<Vertex4>& quads, engine::Vec2& centre, engine::Vec2& min,
                              engine::Vec2& max) {
    quadListBounds(quads, intBox, centre, min, max);
}

void calcVertex4ListBounds(const std::vector<Vertex4>& quads, engine::Vec2& centre, engine::Vec2& min,
                           engine::Vec2& max) {
    quadListBounds(quads, exactBox, centre, min, max);
}

void collectSideTouchingWallObjects(const WallHitInfo& record, const std::vector<Object*>& candidates,
                                    std::vector<engine::RefPtr<Object>>& result) {
    std::vector<Vertex4> walls;
    for (Object* candidate : candidates) {
        if (!candidate) break;
        // The vector is reused between candidates, so the previous one's walls are dropped before
        // the next are read.
        walls.clear();
        candidate->getTimelineList(0, walls);
        for (const Vertex4& wall : walls) {
            if (!touchesRecord(record, wall.getRect())) continue;
            // The search covers entries the caller had in result beforehand too, so repeated calls
            // can add to one list without doubling an object.
            const bool listed = std::any_of(result.begin(), result.end(),
                                            [candidate](const auto& entry) { return entry.get() == candidate; });
            if (!listed) result.emplace_back(candidate);
            // One touching wall settles the candidate, whether it was added now or was already
            // listed.
            break;
        }
    }
}

}  // namespace zerv
