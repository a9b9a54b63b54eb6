#include "object/Object.h"

#include "engine/physics/PhysicsBody.h"
#include "scene/LayerPhysicsBitmask.h"

namespace zerv {

Object::CreateFunc Object::create = nullptr;
Object::CreateWithScenePartFunc Object::createWithSceneDataAndScenePartObjectData = nullptr;
Object::CreateReappearDataFunc Object::createReappearData = nullptr;

engine::RefPtr<Object::ConnectObjectDispPriority> Object::ConnectObjectDispPriority::create(
    Object* object, bool lowerPriority) {
    return engine::RefPtr<ConnectObjectDispPriority>(new ConnectObjectDispPriority(object, lowerPriority));
}

engine::RefPtr<Object::HitPhysicsObjData> Object::HitPhysicsObjData::create() {
    return engine::RefPtr<HitPhysicsObjData>(new HitPhysicsObjData());
}

Object::HitPhysicsObjData::~HitPhysicsObjData() = default;

void Object::HitPhysicsObjData::setPhysicsBody(engine::PhysicsBody* body) {
    _physicsBody = body;
}

void Object::setPhysicsBitMask(int layerId, int sceneId) {
    setLayerPhysicsBitmask(getphysicsNode(), layerId, sceneId);
}

}  // namespace zerv
