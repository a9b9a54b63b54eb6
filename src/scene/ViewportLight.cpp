#include "scene/ViewportLight.h"

namespace zerv {

engine::RefPtr<ViewportLight> ViewportLight::create(Scene* scene) {
    engine::RefPtr<ViewportLight> light(new ViewportLight());
    return light->init(scene) ? light : nullptr;
}

bool ViewportLight::init(Scene* scene) {
    if (!scene) return false;
    _scene = scene;
    return true;
}

void ViewportLight::createViewportLight() {}

void ViewportLight::removeAllViewportLightSceneLayers() {}

void ViewportLight::update(float) {}

}  // namespace zerv
