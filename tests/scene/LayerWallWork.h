#pragma once

// Objects whose wall phase works through their layer the way the real wall
// phase does: the wall tiles around their wall box, the group wall query
// with a callback that keeps the ids of the objects met, then a move of
// their own by what they found. A player whose areas a caller sets, and the
// group wall detections of a layer built by hand. Shared by the layer tests
// and the layer benchmark, so it does not use GoogleTest.

#include <algorithm>
#include <vector>

#include "animation/Player.h"
#include "collision/CollisionDetaction.h"
#include "collision/CollisionNode.h"
#include "data/Vertex4.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "object/Object.h"
#include "scene/SceneLayer.h"

namespace layerwork {

// A player whose wall, hit and attack area caches are the rectangles a
// caller sets (layer space), each as one quad.
class AreaPlayer : public zerv::Player {
public:
    AreaPlayer() { engine::Node::init(); }
    const std::vector<zerv::Vertex4>& getWallVertListCache() const override { return wall; }
    const std::vector<zerv::Vertex4>& getHitVertListCache() const override { return hit; }
    const std::vector<zerv::Vertex4>& getAttackVertListCache() const override { return attack; }
    engine::Rect getWallVertRectCache() const override { return wallRect; }
    engine::Rect getHitVertRectCache() const override { return hitRect; }
    engine::Rect getAttackVertRectCache() const override { return attackRect; }

    static void setArea(std::vector<zerv::Vertex4>& list, engine::Rect& rect, const engine::Rect& value) {
        list.assign(1, zerv::Vertex4(engine::Vec2(value.getMinX(), value.getMaxY()),
                                     engine::Vec2(value.getMaxX(), value.getMaxY()),
                                     engine::Vec2(value.getMaxX(), value.getMinY()),
                                     engine::Vec2(value.getMinX(), value.getMinY())));
        rect = value;
    }
    std::vector<zerv::Vertex4> wall, hit, attack;
    engine::Rect wallRect, hitRect, attackRect;
};

// What one wall phase of an object found: the ids of the objects its wall
// query met (ascending) and the number of wall tiles around its wall box.
struct WallFinds {
    std::vector<int> met;
    int tiles = 0;
    bool operator==(const WallFinds&) const = default;
};

// The wall phase of the object, safe on a wall worker: the tile query over
// its player's wall box (when it has one), the group wall query with a
// callback, then its own move by what it found, written into finds (whose
// storage is reused). The ids met come in the order of the cell lists,
// which depends on the workers' timing, unless sorted.
inline void wallWork(zerv::Object& object, WallFinds& finds, bool sorted) {
    finds.met.clear();
    finds.tiles = 0;
    zerv::SceneLayer* layer = object.getSceneLayer();
    if (!layer) return;
    if (const zerv::Player* player = object.getPlayer(); player && !player->getWallVertListCache().empty()) {
        const engine::Rect box = player->getWallVertRectCache();
        finds.tiles = static_cast<int>(
            layer->getCollisionTileList(box.origin, box.origin + engine::Vec2(box.size.width, box.size.height),
                                        engine::Vec2::ZERO)
                .size());
    }
    layer->updateThreadWallCollision(&object, [&finds](zerv::CollisionNode* other) {
        finds.met.push_back(other->getObject()->getId());
    });
    if (sorted) std::sort(finds.met.begin(), finds.met.end());
    long sum = 0;
    for (int id : finds.met) sum += id;
    // Scene space, y down: tiles push the object back up.
    object.setPosition(object.getPosition() +
                       engine::Vec2(static_cast<float>(sum % 7) - 3, finds.tiles > 0 ? -2.0f : 1.0f));
}

// The same, returning what it found with the ids met ascending.
inline WallFinds wallWork(zerv::Object& object) {
    WallFinds finds;
    wallWork(object, finds, true);
    return finds;
}

// One group wall detection per group, reporting to the layer's wall
// callback, installed on the layer.
inline zerv::SceneLayer::DetectionList makeWallDetections(zerv::SceneLayer* layer, int groups) {
    zerv::SceneLayer::DetectionList walls;
    for (int group = 0; group < groups; ++group) {
        auto detection = zerv::CollisionDetaction::create();
        detection->init(layer, 3, false, [layer](zerv::CollisionNode* a, zerv::CollisionNode* b) {
            layer->callbackDetectionWallCollision(a, b);
        });
        walls.push_back(detection);
    }
    layer->setGroupWallCollisionDetections(walls);
    return walls;
}

}  // namespace layerwork
