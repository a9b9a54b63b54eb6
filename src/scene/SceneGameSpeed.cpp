#include "scene/SceneGameSpeed.h"

namespace zerv {

engine::RefPtr<SceneGameSpeed> SceneGameSpeed::create(data::SceneData* sceneData) {
    engine::RefPtr<SceneGameSpeed> part(new SceneGameSpeed());
    return part->init(sceneData) ? part : nullptr;
}

bool SceneGameSpeed::init(data::SceneData* sceneData) {
    if (!sceneData) return false;
    _sceneData = sceneData;
    return true;
}

void SceneGameSpeed::update(float) {}

void SceneGameSpeed::removeObject(Object*) {}

float SceneGameSpeed::getTimeScale(Type, const Object*) const {
    return 1.0f;
}

}  // namespace zerv
