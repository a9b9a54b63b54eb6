#include "object/Object.h"

#include "scene/LayerPhysicsBitmask.h"

namespace zerv {

Object::CreateFunc Object::create = nullptr;
Object::CreateWithScenePartFunc Object::createWithSceneDataAndScenePartObjectData = nullptr;
Object::CreateReappearDataFunc Object::createReappearData = nullptr;

engine::RefPtr<Object::ConnectObjectDispPriority> Object::ConnectObjectDispPriority::create(
    Object* object, bool lowerPriority) {
    return engine::RefPtr<ConnectObjectDispPriority>(new ConnectObjectDispPriority(object, lowerPriority));
}

void Object::setPhysicsBitMask(int layerId, int sceneId) {
    setLayerPhysicsBitmask(getphysicsNode(), layerId, sceneId);
}

}  // namespace zerv
