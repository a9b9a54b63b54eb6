#include "scene/PhysicsRopeParts.h"

#include <string>

#include "data/PhysicsPartData.h"
#include "data/PhysicsRopeData.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"

namespace zerv {

engine::RefPtr<PhysicsRopeParts> PhysicsRopeParts::create(data::PhysicsPartData* part,
                                                          data::SceneData* sceneData, int layerId, int idx,
                                                          int parentScenePartId) {
    engine::RefPtr<PhysicsRopeParts> segment(new PhysicsRopeParts());
    return segment->init(part, sceneData, layerId, idx, parentScenePartId) ? segment : nullptr;
}

PhysicsRopeParts::~PhysicsRopeParts() = default;

bool PhysicsRopeParts::init(data::PhysicsPartData* part, data::SceneData* sceneData, int layerId, int idx,
                            int parentScenePartId) {
    if (!part || !part->getPhysicsDataAs<data::PhysicsRopeData>()) {
        engine::Log::warning("PhysicsRopeParts: physics part %d is not a rope", part ? part->getId() : -1);
        return false;
    }
    if (!PhysicsBase::init(sceneData)) return false;
    _idx = idx;
    setName("RopeParts_" + std::to_string(idx));
    setScenePartsId(part->getId());
    setParentScenePartId(parentScenePartId);
    setPriority(part->getPriority());
    setDispPriority(part->getDispPriority());
    setLayerId(layerId);
    if (sceneData) setSceneId(sceneData->getId());
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    return true;
}

void PhysicsRopeParts::clear() {
    PhysicsBase::clear();
    _ignoreBody = nullptr;
}

void PhysicsRopeParts::setIgnoreBody(engine::PhysicsBody* body) {
    _ignoreBody = body;
}

}  // namespace zerv
