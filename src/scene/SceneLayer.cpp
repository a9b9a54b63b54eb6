#include "scene/SceneLayer.h"

#include "object/Object.h"
#include "scene/Scene.h"

namespace zerv {

engine::RefPtr<SceneLayer> SceneLayer::create(Scene* scene, data::SceneData* sceneData, int layerId,
                                              bool portalMove, bool blendAdditive, int startPointGroupIndex) {
    engine::RefPtr<SceneLayer> layer(new SceneLayer());
    return layer->init(scene, sceneData, layerId, portalMove, blendAdditive, startPointGroupIndex) ? layer
                                                                                                   : nullptr;
}

engine::RefPtr<SceneLayer> SceneLayer::createMenu(Scene* scene, data::SceneData* sceneData, int layerId,
                                                  const engine::Size& size, bool blendAdditive) {
    engine::RefPtr<SceneLayer> layer(new SceneLayer());
    return layer->initMenu(scene, sceneData, layerId, size, blendAdditive) ? layer : nullptr;
}

SceneLayer::~SceneLayer() = default;

bool SceneLayer::init(Scene* scene, data::SceneData* sceneData, int layerId, bool /*portalMove*/,
                      bool blendAdditive, int /*startPointGroupIndex*/) {
    if (!scene) return false;
    _type = EnumType::Scene;
    return initCommon(scene, sceneData, layerId,
                      engine::Size(scene->getSceneSize().x, scene->getSceneSize().y), blendAdditive);
}

bool SceneLayer::initMenu(Scene* scene, data::SceneData* sceneData, int layerId, const engine::Size& size,
                          bool blendAdditive) {
    if (!scene) return false;
    _type = EnumType::Menu;
    return initCommon(scene, sceneData, layerId, size, blendAdditive);
}

bool SceneLayer::initCommon(Scene* scene, data::SceneData* sceneData, int layerId, const engine::Size& size,
                            bool blendAdditive) {
    if (!engine::Node::init()) return false;
    _scene = scene;
    _sceneData = sceneData;
    setContentSize(size);
    _layerId = layerId;
    _layerData = sceneData ? sceneData->getLayer(layerId) : nullptr;
    _blendAdditive = blendAdditive;
    return true;
}

void SceneLayer::earlyUpdate(float) {}

void SceneLayer::update(float) {}

void SceneLayer::lateUpdate(float) {}

void SceneLayer::loopVertical(bool) {}

void SceneLayer::loopHorizontal(bool) {}

bool SceneLayer::isDisplay() const {
    return true;
}

void SceneLayer::createShader(engine::Layer*) {}

void SceneLayer::createReappearObject() {}

void SceneLayer::end() {}

}  // namespace zerv
