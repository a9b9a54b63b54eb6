#include "scene/Camera.h"

#include "scene/SceneLayer.h"

namespace zerv {

engine::RefPtr<Camera> Camera::create(Scene* scene) {
    engine::RefPtr<Camera> camera(new Camera());
    return camera->init(scene) ? camera : nullptr;
}

Camera::~Camera() = default;

bool Camera::init(Scene* scene) {
    if (!scene) return false;
    _scene = scene;
    return true;
}

void Camera::resetMenuCameras() {}

void Camera::start() {}

void Camera::end() {}

void Camera::update(float) {}

bool Camera::isPositionScreenWithinCamera(const engine::Rect&, const engine::Vec2&) const {
    return true;
}

}  // namespace zerv
