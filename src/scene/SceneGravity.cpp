#include "scene/SceneGravity.h"

#include "data/Helpers.h"

namespace zerv {

engine::RefPtr<SceneGravity> SceneGravity::create(data::SceneData* sceneData) {
    engine::RefPtr<SceneGravity> gravity(new SceneGravity());
    return gravity->init(sceneData) ? gravity : nullptr;
}

bool SceneGravity::init(data::SceneData* sceneData) {
    if (!sceneData) return false;
    _sceneData = sceneData;
    _duration300 = -1;
    _rotation = static_cast<float>(sceneData->getGravityDirection());
    _gravity = getVectorFromDegree(_rotation) * static_cast<float>(sceneData->getGravityAccel());
    _elapsed300 = 0;
    return true;
}

void SceneGravity::update(float) {}

}  // namespace zerv
