#include "scene/SceneTopMost.h"

namespace zerv {

engine::RefPtr<SceneTopMost> SceneTopMost::create(Scene* scene) {
    engine::RefPtr<SceneTopMost> topMost(new SceneTopMost());
    return topMost->init(scene) ? topMost : nullptr;
}

bool SceneTopMost::init(Scene* scene) {
    if (!engine::Node::init() || !scene) return false;
    _scene = scene;
    return true;
}

void SceneTopMost::update(float) {}

void SceneTopMost::createShader(engine::Layer*) {}

void SceneTopMost::createWithMenuShader(engine::Layer*) {}

}  // namespace zerv
