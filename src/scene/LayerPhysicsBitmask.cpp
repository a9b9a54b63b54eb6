/*
 * Turns a layer id into a single-bit mask and sets it on a node's physics body.
 */
#include "scene/LayerPhysicsBitmask.h"

#include <cstdint>

#include "data/SceneData.h"
#include "engine/core/Node.h"
#include "engine/physics/PhysicsBody.h"

namespace zerv {

namespace {

constexpr int64_t MENU_SCENE_BIT_OFFSET = 16;
constexpr int64_t BITS = 32;

}  // namespace

int getLayerPhysicsBitmask(int layerId, int sceneId) {
    int64_t bit = static_cast<int64_t>(layerId) - 1;
    // In the menu scene, layer 9999 gives 9998 + 16 = 10014, which wraps to bit 30.
    if (sceneId == data::SceneData::MENU_SCENE_ID) bit += MENU_SCENE_BIT_OFFSET;
    bit %= BITS;
    // The remainder keeps the sign, so layer 0 outside the menu gives -1, moved here to bit 31.
    if (bit < 0) bit += BITS;
    return static_cast<int>(uint32_t{1} << bit);
}

void setLayerPhysicsBitmask(engine::Node* physicsNode, int layerId, int sceneId) {
    engine::PhysicsBody* body = physicsNode ? physicsNode->getPhysicsBody() : nullptr;
    if (!body) return;
    const int bitmask = getLayerPhysicsBitmask(layerId, sceneId);
    body->setCategoryBitmask(bitmask);
    body->setCollisionBitmask(bitmask);
}

}  // namespace zerv
