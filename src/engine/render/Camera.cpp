/*
 * Gives a scene the projections and views it is drawn through, and tracks which cameras are live
 * in each running scene. A camera adds itself to a shared registry when it enters a scene and
 * takes itself out when it exits or is destroyed; the registry holds raw pointers, so that pairing
 * must be kept. getCameras turns the registered list into a sorted copy. The projection is stored
 * when the camera is set up, whereas the view is worked out from the node's transform on each
 * request.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"

namespace engine {
namespace {

// Cameras of each running scene, by the scene they entered. Entries exist
// only while cameras are running, so no scene pointer outlives its scene.
std::unordered_map<const Scene*, std::vector<Camera*>>& registry() {
    static std::unordered_map<const Scene*, std::vector<Camera*>> cameras;
    return cameras;
}

uint64_t nextRegistrationOrder() {
    // Incremented before it is returned, so the first camera to enter gets 1 and a camera that has
    // never entered keeps 0.
    static uint64_t order = 0;
    return ++order;
}

}  // namespace

RefPtr<Camera> Camera::create() {
    RefPtr<Camera> camera(new Camera());
    camera->initDefault();
    return camera;
}

RefPtr<Camera> Camera::createOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    RefPtr<Camera> camera(new Camera());
    camera->initOrthographic(zoomX, zoomY, nearPlane, farPlane);
    return camera;
}

RefPtr<Camera> Camera::createPerspective(float fieldOfView, float aspectRatio, float nearPlane,
                                         float farPlane) {
    RefPtr<Camera> camera(new Camera());
    camera->initPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
    return camera;
}

Camera::~Camera() {
    unregister();
}

void Camera::initDefault() {
    Director* director = Director::getInstance();
    const Size size = director->getWinSize();
    _defaultForSize = size;
    if (director->getProjection() == Director::Projection::_3D) {
        const float zeye = director->getZEye();
        // The camera sits at zeye, so the far plane lies half a window height behind z = 0: a
        // height of 640 gives zeye + 320. A zero height takes a ratio of 1 instead of dividing by
        // zero.
        initPerspective(60.0f, size.height > 0.0f ? size.width / size.height : 1.0f, 10.0f,
                        zeye + size.height / 2.0f);
        setPosition3D(Vec3(size.width / 2.0f, size.height / 2.0f, zeye));
    } else {
        initOrthographic(size.width, size.height, -1024.0f, 1024.0f);
        setPosition3D(Vec3(0.0f, 0.0f, 0.0f));
    }
    setRotation3D(Vec3(0.0f, 0.0f, 0.0f));
}

void Camera::initOrthographic(float zoomX, float zoomY, float nearPlane, float farPlane) {
    _type = Type::ORTHOGRAPHIC;
    _projection = Mat4::createOrthographicOffCenter(0.0f, zoomX, 0.0f, zoomY, nearPlane, farPlane);
}

void Camera::initPerspective(float fieldOfView, float aspectRatio, float nearPlane, float farPlane) {
    _type = Type::PERSPECTIVE;
    _projection = Mat4::createPerspective(fieldOfView, aspectRatio, nearPlane, farPlane);
}

const Mat4& Camera::getProjectionMatrix() const {
    // The scene's default camera follows the window size, as the default
    // projection does.
    if (_isDefault && _type == Type::ORTHOGRAPHIC) {
        const Size size = Director::getInstance()->getWinSize();
        // Rebuilding only on a size change reduces the other calls to a comparison; the two cached
        // members are mutable because this getter is const.
        if (size != _defaultForSize) {
            _defaultForSize = size;
            _projection =
                Mat4::createOrthographicOffCenter(0.0f, size.width, 0.0f, size.height, -1024.0f, 1024.0f);
        }
    }
    return _projection;
}

Mat4 Camera::getViewMatrix() const {
    return getNodeToWorldTransform().getInversed();
}

Mat4 Camera::getViewProjectionMatrix() const {
    return getProjectionMatrix() * getViewMatrix();
}

Camera* Camera::getDefaultCamera(Scene* scene) {
    if (!scene) return nullptr;
    for (const auto& child : scene->getChildren()) {
        auto* camera = dynamic_cast<Camera*>(child.get());
        if (camera && camera->_isDefault) return camera;
    }
    RefPtr<Camera> camera = create();
    camera->_isDefault = true;
    camera->setName("defaultCamera");
    scene->addChild(camera.get());
    // The local reference ends here, so the scene's child list is what keeps the new camera alive.
    return camera.get();
}

std::vector<Camera*> Camera::getCameras(Scene* scene) {
    std::vector<Camera*> cameras;
    if (!scene) return cameras;
    auto it = registry().find(scene);
    if (it != registry().end()) cameras = it->second;
    if (!scene->isRunning()) {
        // Not entered: its direct children are its cameras.
        for (const auto& child : scene->getChildren()) {
            if (auto* camera = dynamic_cast<Camera*>(child.get())) {
                if (std::find(cameras.begin(), cameras.end(), camera) == cameras.end())
                    cameras.push_back(camera);
            }
        }
    }
    std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) {
        if (a->_depth != b->_depth) return a->_depth < b->_depth;
        if (a->_isDefault != b->_isDefault) return a->_isDefault;
        // Cameras that have never entered share order 0, and the stable sort leaves them in child
        // order.
        return a->_registrationOrder < b->_registrationOrder;
    });
    return cameras;
}

void Camera::onEnter() {
    Node::onEnter();
    // Drops any earlier registration first, so entering twice cannot list the camera twice.
    unregister();
    Scene* scene = getScene();
    if (!scene) return;
    _registeredScene = scene;
    _registrationOrder = nextRegistrationOrder();
    registry()[scene].push_back(this);
}

void Camera::onExit() {
    unregister();
    Node::onExit();
}

// Works from the remembered scene instead of getScene(), and does nothing when there is none, so
// onExit and the destructor can both call it.
void Camera::unregister() {
    if (!_registeredScene) return;
    auto it = registry().find(_registeredScene);
    if (it != registry().end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        if (list.empty()) registry().erase(it);
    }
    _registeredScene = nullptr;
    if (s_visitingCamera == this) s_visitingCamera = nullptr;
}

}  // namespace engine
