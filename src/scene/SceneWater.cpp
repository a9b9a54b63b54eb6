#include "scene/SceneWater.h"

namespace zerv {

engine::RefPtr<SceneWater> SceneWater::create(data::SceneData* sceneData) {
    engine::RefPtr<SceneWater> water(new SceneWater());
    return water->init(sceneData) ? water : nullptr;
}

bool SceneWater::init(data::SceneData* sceneData) {
    if (!sceneData) return false;
    _secenData = sceneData;
    return true;
}

void SceneWater::update(float) {}

}  // namespace zerv
