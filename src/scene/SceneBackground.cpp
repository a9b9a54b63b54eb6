#include "scene/SceneBackground.h"

namespace zerv {

engine::RefPtr<SceneBackground> SceneBackground::create(Scene* scene) {
    engine::RefPtr<SceneBackground> background(new SceneBackground());
    return background->init(scene) ? background : nullptr;
}

bool SceneBackground::init(Scene* scene) {
    if (!engine::Node::init() || !scene) return false;
    _scene = scene;
    return true;
}

void SceneBackground::update(float) {}

void SceneBackground::createShader(engine::Layer*) {}

}  // namespace zerv
