/*
 * Builds a pin, a part drawn from its record but given no body by init. init accepts only a pin
 * record, and a failure there makes create return null.
 */
#include "scene/PhysicsPin.h"

#include "data/PhysicsPartData.h"
#include "engine/base/Log.h"
#include "engine/render/DrawNode.h"
#include "engine/render/GLProgramState.h"

namespace zerv {

engine::RefPtr<PhysicsPin> PhysicsPin::create(data::PhysicsPartData* part, data::SceneData* sceneData,
                                              int layerId, int parentScenePartId) {
    engine::RefPtr<PhysicsPin> pin(new PhysicsPin());
    return pin->init(part, sceneData, layerId, parentScenePartId) ? pin : nullptr;
}

bool PhysicsPin::init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId,
                      int parentScenePartId) {
    auto* record = part ? part->getPhysicsDataAs<data::PhysicsPinData>() : nullptr;
    if (!record) {
        engine::Log::warning("PhysicsPin: physics part %d is not a pin", part ? part->getId() : -1);
        return false;
    }
    if (!PhysicsBase::init(sceneData)) return false;
    initCommon("Pin", part, sceneData, layerId, parentScenePartId);
    _physicsData = record;
    // The record supplies the size and the look here, not the place: the pin starts at its
    // parent's origin.
    setPosition(engine::Vec2::ZERO);
    setContentSize(
        engine::Size(static_cast<float>(record->getWidth()), static_cast<float>(record->getHeight())));
    const engine::Size size = getContentSize();
    // The callback holds size by reference, so it is valid only until init returns.
    drawPart(*record, engine::Vec2::ZERO, "img/pin_tex.png",
             [&](engine::DrawNode* node, const engine::Color4F& color) {
                 node->drawSolidRect(engine::Vec2::ZERO, engine::Vec2(size.width, size.height), color);
             });
    return true;
}

// The record is reference counted, so this drops the pin's own hold and leaves the record to its
// other holders.
void PhysicsPin::clear() {
    PhysicsBase::clear();
    _physicsData = nullptr;
}

}  // namespace zerv
