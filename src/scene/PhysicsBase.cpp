#include "scene/PhysicsBase.h"

namespace zerv {

engine::RefPtr<PhysicsBase> PhysicsBase::create(data::SceneData* sceneData) {
    engine::RefPtr<PhysicsBase> part(new PhysicsBase());
    return part->init(sceneData) ? part : nullptr;
}

bool PhysicsBase::init(data::SceneData*) {
    return engine::Node::init();
}

void PhysicsBase::clear() {}

}  // namespace zerv
