#include "scene/SceneShake.h"

namespace zerv {

engine::RefPtr<SceneShake> SceneShake::create(data::SceneData* sceneData) {
    engine::RefPtr<SceneShake> part(new SceneShake());
    return part->init(sceneData) ? part : nullptr;
}

bool SceneShake::init(data::SceneData* sceneData) {
    if (!sceneData) return false;
    _sceneData = sceneData;
    return true;
}

void SceneShake::update(float) {}

}  // namespace zerv
