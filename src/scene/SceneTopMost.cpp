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

void SceneTopMost::setShader(Shader::ShaderKind, float, float) {}

void SceneTopMost::removeShader(Shader::ShaderKind, float) {}

void SceneTopMost::setWithMenuShader(Shader::ShaderKind, float, float) {}

void SceneTopMost::removeWithMenuShader(Shader::ShaderKind, float) {}

void SceneTopMost::updateRenderer(float dt, const engine::Mat4* view) {
    if (_renderTexture) _renderTexture->updateTopMost(dt, view, nullptr);
    if (_withMenuRenderTexture) _withMenuRenderTexture->updateTopMostWithMenu(dt, view, nullptr);
}

void SceneTopMost::updateRendererIgnoreMenu(float dt, const engine::Mat4* view) {
    if (_withMenuRenderTexture) _withMenuRenderTexture->updateTopMostWithMenuIgnoreMenu(dt, view, nullptr);
}

void SceneTopMost::updateRendererOnlyMenu(float dt, const engine::Mat4* view) {
    if (_withMenuRenderTexture) _withMenuRenderTexture->updateTopMostWithMenuOnlyMenu(dt, view, nullptr);
}

}  // namespace zerv
