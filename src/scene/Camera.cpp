/*
 * Works out for each frame which part of a scene is in view and hands the result to the engine
 * cameras. The target and zoom setters start value timers; update then turns the target to y up,
 * drags the move area after it or takes an auto-scroll step, and sets the position timers to the
 * new centre. The layer position timer feeds both the parallax offsets and the engine camera's
 * placement. The steps share the move area and the stored layer offsets, so their order in update
 * matters. Updates have no effect until the camera has a layer and an engine camera.
 */
#include "scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "app/GameManager.h"
#include "data/Helpers.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "data/PlayVariableData.h"
#include "data/ProjectData.h"
#include "data/SaturatedInt.h"
#include "engine/base/Log.h"
#include "engine/base/Vec3.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "object/Object.h"
#include "scene/Scene.h"
#include "scene/SceneLayer.h"
#include "scene/SceneShake.h"

namespace zerv {

namespace {

// Index of the system variable that isAutoScroll reads to learn which instance of an object holds
// the scroll switch.
constexpr int SINGLE_INSTANCE_ID_VARIABLE =
    static_cast<int>(data::EnumObjectSystemVariable::SingleInstanceID);
// Layer move speeds are percentages of the camera's move.
constexpr float REFERENCE_MOVE_SPEED = 100.0f;

engine::Vec2 centreOf(const engine::Rect& rect) {
    return {rect.origin.x + rect.size.width * 0.5f, rect.origin.y + rect.size.height * 0.5f};
}

engine::Vec2 times(const engine::Vec2& a, const engine::Vec2& b) {
    return {a.x * b.x, a.y * b.y};
}

// The copy of a value timer, so that a copied camera moves on its own.
template <class Timer>
engine::RefPtr<Timer> copyOf(const engine::RefPtr<Timer>& timer) {
    return timer ? engine::RefPtr<Timer>(new Timer(*timer)) : nullptr;
}

// d + (c - d) * a / b: an edge of the auto-scroll area stretched for the
// fastest layer; c when b is 0.
float stretch(float a, float b, float c, float d) {
    // With a = 4, b = 2, c = 2000 and d = 400 the edge becomes 400 + 1600 * 4 / 2 = 3600. b is 0
    // when there is no step on that axis or no layer moves, and the division is then skipped.
    return b == 0.0f ? c : d + (c - d) * a / b;
}

}  // namespace

// --- life --------------------------------------------------------------------------------------------

engine::RefPtr<Camera> Camera::create(Scene* scene) {
    // The constructor leaves the timers null, and most methods use them unchecked, so a camera
    // whose init fails is dropped and null is returned.
    engine::RefPtr<Camera> camera(new Camera());
    return camera->init(scene) ? camera : nullptr;
}

Camera::Camera() = default;

// The base is built afresh, not copied from other; the fields then come from the assignment below.
Camera::Camera(const Camera& other) : engine::Ref() {
    *this = other;
}

// The fields are listed by hand, so a field added to the class has to be added here too. Engine
// cameras, scene data, target object and sprite end up shared by both cameras; the timers are the
// exception.
Camera& Camera::operator=(const Camera& other) {
    if (this == &other) return *this;
    _moveDuration = other._moveDuration;
    _targetType = other._targetType;
    _camera = other._camera;
    _limitAreaRect = other._limitAreaRect;
    _limitMoveArea = other._limitMoveArea;
    _moveArea = other._moveArea;
    _layer = other._layer;
    _layerList = other._layerList;
    _autoAction = other._autoAction;
    _sceneData = other._sceneData;
    _followNode = other._followNode;
    _ignoreCorrectionPos = other._ignoreCorrectionPos;
    _halfScreenSize = other._halfScreenSize;
    _fullScreenSize = other._fullScreenSize;
    // Sharing a timer would advance it twice per frame, once by each camera's update, and a move
    // started on one camera would show on the other.
    _layerPosition = copyOf(other._layerPosition);
    _cameraPosition = copyOf(other._cameraPosition);
    _cameraPosition2 = copyOf(other._cameraPosition2);
    _cameraScale = copyOf(other._cameraScale);
    _commandScale = copyOf(other._commandScale);
    _cameraRotationZ = copyOf(other._cameraRotationZ);
    _cameraRotationX = copyOf(other._cameraRotationX);
    _cameraRotationY = copyOf(other._cameraRotationY);
    _screenSize = other._screenSize;
    _sceneSize = other._sceneSize;
    _displaySize = other._displaySize;
    _displaySizeRatio = other._displaySizeRatio;
    _menuCamera = other._menuCamera;
    _topMostCamera = other._topMostCamera;
    _debugMoveAreaSprite = other._debugMoveAreaSprite;
    _initialOffsetPosition = other._initialOffsetPosition;
    _scene = other._scene;
    _targetObject = other._targetObject;
    _targetObjectDispPosition = other._targetObjectDispPosition;
    _targetPosition = other._targetPosition;
    _nodePosition = other._nodePosition;
    _newTarget = other._newTarget;
    _zoomFollow = other._zoomFollow;
    _layerOffsetList = other._layerOffsetList;
    _zeroSpeedLayerReported = other._zeroSpeedLayerReported;
    return *this;
}

Camera::~Camera() = default;

// Fails without a scene or when a timer cannot be created. Missing project or scene data is
// accepted: the sizes and the limit that depend on them stay zero.
bool Camera::init(Scene* scene) {
    if (!scene) return false;
    _scene = scene;
    data::SceneData* sceneData = scene->getSceneData();
    const data::ProjectData* project = GameManager::getInstance()->getProjectData();

    _limitAreaRect = sceneData ? sceneData->getLimitCameraRect() : engine::Rect();
    _limitMoveArea = engine::Size::ZERO;
    _screenSize = project ? project->getScreenSize() : engine::Size::ZERO;
    _halfScreenSize = engine::Vec2(_screenSize.width * 0.5f, _screenSize.height * 0.5f);
    // Needed before the first calcMoveArea below, which asks the scene data whether the limit is
    // disabled.
    setSceneData(sceneData);

    _layerPosition = CameraVec2::create(engine::Vec2::ZERO);
    _cameraPosition = CameraVec2::create(_halfScreenSize);
    _cameraPosition2 = CameraVec2::create(_halfScreenSize);
    _cameraScale = CameraVec2::create(engine::Vec2::ONE);
    _commandScale = CameraVec2::create(engine::Vec2::ONE);
    _cameraRotationX = CameraRotation::create(0.0f);
    _cameraRotationY = CameraRotation::create(0.0f);
    _cameraRotationZ = CameraRotation::create(0.0f);
    if (!_layerPosition || !_cameraPosition || !_cameraPosition2 || !_cameraScale || !_commandScale ||
        !_cameraRotationX || !_cameraRotationY || !_cameraRotationZ)
        return false;

    // clampToLimit turns the limit to y up with this height, so the size has to be known before
    // the start view is computed.
    _sceneSize = project && sceneData ? project->getSceneSize(*sceneData) : engine::Size::ZERO;

    // The start view aims at the engine origin and is pushed into the limit. With an 800x600
    // screen and a 2000x1000 scene that is its own limit, the centre goes from (0, 0) to (400,
    // 300), which shows the bottom left corner.
    _moveArea = calcMoveArea(engine::Vec2::ZERO, getScale());
    const engine::Vec2 point = calcCameraPoint(engine::Vec2::ZERO, getScale());
    _cameraPosition->setValue(point, 0.0f);
    _cameraPosition2->setValue(point, 0.0f);
    _layerPosition->setValue(_halfScreenSize - _cameraPosition->getValue(), 0.0f);

    _menuCamera = engine::Camera::create();
    _menuCamera->setCameraFlag(engine::CameraFlag::USER1);
    _topMostCamera = engine::Camera::create();
    _topMostCamera->setCameraFlag(engine::CameraFlag::USER2);

    // Starting each layer of the scene data at zero gives updateCameraPoint an entry to read
    // before applyParallax has run for the first time.
    if (sceneData) {
        for (const auto& entry : sceneData->getLayerList())
            _layerOffsetList.set(entry.first, engine::Vec2::ZERO);
    }
    return true;
}

void Camera::start() {
    // Uses the shared default, not this camera's own _moveDuration. Even with 0 s the update is of
    // use: it adopts the engine camera and places the layers before the first real frame.
    update(_defaultMoveDuration);
}

void Camera::end() {
    // Target, timers and engine cameras are kept. A later update copes with the missing scene by
    // leaving out the shake.
    if (_layer) _layer->setPosition(engine::Vec2::ZERO);
    _scene = nullptr;
    _newTarget = false;
}

void Camera::resetMenuCameras() {
    if (_menuCamera) _menuCamera->initDefault();
    if (_topMostCamera) _topMostCamera->initDefault();
}

// --- the frame ---------------------------------------------------------------------------------------

void Camera::update(float dt) {
    // Without a layer nothing advances, the timers included, so moves and zooms wait for the
    // layer.
    if (!_layer) return;
    adoptEngineCamera();
    // Adoption fails while the running scene has no default camera; the next update tries again.
    if (!_camera) return;

    const float height = sceneHeight();
    engine::Vec2 target;
    if (_targetType == CameraTargetType::Position) {
        target = _targetPosition;
    } else if (_targetType == CameraTargetType::Object) {
        // Once the object has been reset, the position stored last is used, so the view does not
        // jump.
        if (_targetObject) _targetObjectDispPosition = _targetObject->getDispPosition();
        target = _targetObjectDispPosition;
    }
    // Targets are stored in scene coordinates, while the move area and the timers work with y up.
    target.y = height - target.y;

    // Read before the timer advances, so a zoom that becomes idle in this very update still counts
    // as running for this frame.
    if (_cameraScale->getState() == EventTimer::EnumState::Idle) _zoomFollow = false;
    _cameraScale->update(dt);
    _commandScale->update(dt);
    // Taken after both zoom timers have advanced, so that the view's centre, the layer position
    // and the engine camera agree on one scale within the frame.
    const engine::Vec2 scale = getScale();

    const bool autoScroll = isAutoScroll();
    engine::Vec2 point;
    engine::Vec2 point2;
    if (autoScroll) {
        point2 = updateCameraPointAutoScroll(getPosition2(), engine::Vec2::ONE);
        point = updateCameraPointAutoScroll(getPosition(), scale);
        if (_targetType == CameraTargetType::Position) {
            // Writing the scrolled centre back as the target keeps the view where it is when the
            // scroll is switched off. With a scene height of 1000, y 300 is stored as 700, and the
            // flip above turns it into 300 again.
            _targetPosition = engine::Vec2(point.x, height - point.y);
            _ignoreCorrectionPos = false;
        }
    } else {
        // Both calls store _moveArea, so the one with the real scale has to come last: it leaves
        // the area at the size the next frame expects.
        point2 = updateCameraPoint(target, engine::Vec2::ONE);
        point = updateCameraPoint(target, scale);
    }

    // A new target's setter has started the move to it; while the scene
    // auto-scrolls, that frame adds no scroll step of its own.
    bool move = true;
    if (_newTarget) {
        _newTarget = false;
        move = !autoScroll;
    }
    if (move) {
        const float seconds = _zoomFollow ? 0.0f : _moveDuration;
        // This is the negated lower left corner of the view. With half the screen (400, 300),
        // scale 0.5 and centre (1000, 500) it is (200 - 1000, 150 - 500) = (-800, -350), which
        // puts the engine camera at (800, 350).
        _layerPosition->setValue(times(_halfScreenSize, scale) - point, seconds);
        _cameraPosition->setValue(point, seconds);
        _cameraPosition2->setValue(point2, seconds);
    }

    _layerPosition->update(dt);
    // A local copy takes the shake, so the timer keeps the unshaken value and shakes do not add up
    // from frame to frame.
    engine::Vec2 layerPosition = _layerPosition->getValue();
    if (_scene) {
        if (const SceneShake* shake = _scene->getShake()) layerPosition += shake->getMoveXY();
    }
    // updateCameraPoint has already run, so the offsets it read were those of the previous frame.
    applyParallax(layerPosition);

    _cameraPosition->update(dt);
    _cameraPosition2->update(dt);
    placeEngineCameras(scale, layerPosition, dt);
}

void Camera::adoptEngineCamera() {
    if (_camera) return;
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    engine::Camera* camera = engine::Camera::getDefaultCamera(running);
    if (!camera) return;
    // Size and anchor fix the meaning of the camera's position: with the anchor at zero it is the
    // lower left corner of the view, and half the scaled size leads from there to the centre.
    camera->setContentSize(_screenSize);
    camera->setAnchorPoint(engine::Vec2::ZERO);
    _camera = camera;
}

float Camera::referenceSpeed() {
    if (_targetType != CameraTargetType::Object || !_targetObject || !_sceneData) return 1.0f;
    const int layerId = _targetObject->getLayerId();
    // A move speed of 50 gives 0.5. Dividing by it in applyParallax makes the followed layer the
    // one that stays in place while the others shift against it.
    const float speed = static_cast<float>(_sceneData->getLayerMoveSpeed(layerId)) * 0.01f;
    if (speed != 0.0f) return speed;
    // Dividing by it would throw every layer to infinity: the layers keep
    // their plain scroll instead.
    if (_zeroSpeedLayerReported != layerId) {
        engine::Log::warning(
            "Camera: layer %d, followed by the camera, has move speed 0; layers scroll "
            "without parallax correction",
            layerId);
        // This runs every frame; remembering the layer id limits the warning to once, until
        // another layer with speed 0 is followed.
        _zeroSpeedLayerReported = layerId;
    }
    return 1.0f;
}

void Camera::applyParallax(const engine::Vec2& layerPosition) {
    if (!_sceneData) return;
    const float reference = referenceSpeed();
    // The initial offset moves the zero point of the parallax: where it cancels the layer
    // position, base is (0, 0) and no layer is shifted.
    const engine::Vec2 base = _initialOffsetPosition + layerPosition;
    for (const auto& entry : _sceneData->getLayerList()) {
        const int64_t layerId = entry.first;
        const float speed = static_cast<float>(_sceneData->getLayerMoveSpeed(static_cast<int>(layerId)));
        // With reference 1, a layer of speed 50 gets 0.5 - 1 = -0.5. For a base x of -800 it is
        // moved by 400, so while the view travels 800 the layer seems to pass by only 400. Speed
        // 100 gives 0 and the layer stays put. With reference 0.5 it is the layer of speed 50 that
        // gets 0, and the one of speed 100 gets 1.
        const float factor = speed / reference * 0.01f - 1.0f;
        const engine::Vec2 offset = base * factor;
        if (engine::Vec2* stored = _layerOffsetList.find(layerId)) {
            *stored = offset;
        } else {
            _layerOffsetList.set(layerId, offset);
        }
        // The offset is recorded above even for a layer that has no node in _layerList.
        if (SceneLayer* layer = _layerList.get(layerId).get()) layer->setPosition(offset);
    }
}

void Camera::placeEngineCameras(const engine::Vec2& scale, const engine::Vec2& layerPosition, float dt) {
    const engine::Size& size = _camera->getContentSize();
    const engine::Vec2& anchor = _camera->getAnchorPoint();
    _camera->setScale(scale.x, scale.y);
    // With the anchor at zero the size terms vanish and this is the negated layer position. The
    // fraction is kept here for getCameraCenterPos, while the engine camera gets the truncated
    // value: 800.6 is stored and 800 is shown.
    _nodePosition = engine::Vec2(size.width * anchor.x * scale.x - layerPosition.x,
                                 size.height * anchor.y * scale.y - layerPosition.y);
    // The picture stays on whole pixels.
    _camera->setPosition(std::trunc(_nodePosition.x), std::trunc(_nodePosition.y));

    _cameraRotationX->update(dt);
    _cameraRotationY->update(dt);
    _cameraRotationZ->update(dt);
    _camera->setRotation3D(engine::Vec3(_cameraRotationX->getValue(), _cameraRotationY->getValue(),
                                        _cameraRotationZ->getValue()));

    // Copied once scale, position and rotation of the scene's camera are final, so both pictures
    // match within the frame. The menu camera is left alone.
    if (_topMostCamera) {
        _topMostCamera->setScaleX(_camera->getScaleX());
        _topMostCamera->setScaleY(_camera->getScaleY());
        _topMostCamera->setPosition(_camera->getPosition());
        _topMostCamera->setRotation3D(_camera->getRotation3D());
    }
}

// --- targets -----------------------------------------------------------------------------------------

void Camera::setTargetObject(Object* object, bool immediate) {
    if (!object) {
        engine::Log::warning("Camera: no object to follow; the camera keeps its target");
        return;
    }
    // The type is tested as well because setTargetPosition leaves _targetObject set: going back
    // from a point to the same object has to start a move.
    if (object == _targetObject.get() && _targetType == CameraTargetType::Object) return;
    _targetObject = object;
    _targetType = CameraTargetType::Object;

    _targetObjectDispPosition = object->getDispPosition();
    const engine::Vec2 point(_targetObjectDispPosition.x, sceneHeight() - _targetObjectDispPosition.y);
    // Has to be cleared before calcMoveArea, which would otherwise skip the limit.
    _ignoreCorrectionPos = false;
    const engine::Vec2 scale = getScale();
    // The area is centred on the object afresh, not dragged from its old place, so the object
    // starts in the middle of it.
    _moveArea = calcMoveArea(point, scale);
    const engine::Vec2 centre = calcCameraPoint(point, scale);
    const float seconds = moveSeconds(immediate);
    _cameraPosition->setValue(centre, seconds);
    _layerPosition->setValue(times(_halfScreenSize, scale) - centre, seconds);
    _newTarget = true;
}

void Camera::resetTargetObject(Object* object) {
    // The type stays Object, so update goes on with the last display position, and referenceSpeed
    // falls back to 1 because there is no object to ask. Any other object is ignored, so a caller
    // may pass one that is not followed.
    if (object && object == _targetObject.get()) _targetObject = nullptr;
}

void Camera::setTargetPosition(const engine::Vec2& point, bool immediate, bool setInitialOffset) {
    _targetType = CameraTargetType::Position;
    // Truncation goes towards zero: (10.9, -3.2) becomes (10, -3).
    _targetPosition = engine::Vec2(std::trunc(point.x), std::trunc(point.y));
    const engine::Vec2 at(_targetPosition.x, sceneHeight() - _targetPosition.y);
    _ignoreCorrectionPos = false;
    const engine::Vec2 scale = getScale();
    _moveArea = calcMoveArea(at, scale);
    const engine::Vec2 centre = calcCameraPoint(at, scale);
    const float seconds = moveSeconds(immediate);
    _cameraPosition->setValue(centre, seconds);
    _layerPosition->setValue(times(_halfScreenSize, scale) - centre, seconds);
    // Takes the value the timer is heading for, not the current one, so that the offsets come to
    // zero where the move ends and not where it starts.
    if (setInitialOffset) _initialOffsetPosition = -_layerPosition->getNextValue();
}

void Camera::setTargetFixedPosition(const engine::Vec2& point, bool immediate) {
    _targetType = CameraTargetType::Position;
    _targetPosition = point;
    // Set before calcMoveArea so that the point is not pushed into the limit. While the flag
    // stands, updateMoveArea also returns the stored area unchanged, so the area no longer follows
    // the target.
    _ignoreCorrectionPos = true;
    const engine::Vec2 at(point.x, sceneHeight() - point.y);
    _moveArea = calcMoveArea(at, getScale());
    const float seconds = moveSeconds(immediate);
    _cameraPosition->setValue(at, seconds);
    if (seconds == 0.0f) _cameraPosition->update(0.0f);
    // The view's offset is measured in display pixels; an empty display
    // area counts as the screen.
    const bool display = _displaySize.width > 0.0f && _displaySize.height > 0.0f;
    const float toScreenX = display ? _screenSize.width / _displaySize.width : 1.0f;
    const float toScreenY = display ? _screenSize.height / _displaySize.height : 1.0f;
    _layerPosition->setValue(engine::Vec2((_halfScreenSize.x * _displaySizeRatio.x - at.x) * toScreenX,
                                          (_halfScreenSize.y * _displaySizeRatio.y - at.y) * toScreenY),
                             seconds);
}

// --- position and zoom -------------------------------------------------------------------------------

engine::Vec2 Camera::setPosition(const engine::Vec2& position, float seconds) {
    // The move area goes along, so the next update drags it from the new place. Only the area is
    // subject to the limit; the timers take the position as given.
    _moveArea = calcMoveArea(position, getScale());
    const engine::Vec2 before = _cameraPosition->setValue(position, seconds);
    _layerPosition->setValue(_halfScreenSize - position, seconds);
    return before;
}

engine::Vec2 Camera::addPosition(const engine::Vec2& delta, float seconds) {
    // Counts from where the view is now, not from the end of a running move: halfway from 100 to
    // 200, adding 10 leads to 160.
    return setPosition(getPosition() + delta, seconds);
}

engine::Vec2 Camera::getCameraCenterPos() const {
    if (!_camera) return _nodePosition;
    const engine::Size& size = _camera->getContentSize();
    const engine::Vec2& anchor = _camera->getAnchorPoint();
    // With an 800x600 camera at scale 0.5, anchor zero and node position (800, 350), the centre is
    // (800 + 200, 350 + 150) = (1000, 500).
    return _nodePosition + engine::Vec2((0.5f - anchor.x) * size.width * _camera->getScaleX(),
                                        (0.5f - anchor.y) * size.height * _camera->getScaleY());
}

void Camera::setZoom(const engine::Vec2& point, const engine::Vec2& zoom, float seconds) {
    // While the scale changes, the centre is worked out anew each frame; moves that took their own
    // duration would lag behind the scale.
    _zoomFollow = true;
    _layerPosition->setValue(engine::Vec2(_halfScreenSize.x * _displaySizeRatio.x - point.x,
                                          _halfScreenSize.y * _displaySizeRatio.y - point.y),
                             seconds);
    _cameraScale->setValue(zoom, seconds);
}

void Camera::setCommandZoom(const engine::Vec2& zoom, float seconds) {
    // Unlike setZoom this leaves _zoomFollow alone, so it does not make position moves immediate.
    _commandScale->setValue(zoom, seconds);
}

engine::Vec2 Camera::getZoom() const {
    return times(_cameraScale->getValue(), _commandScale->getValue());
}

engine::Vec2 Camera::getScale() const {
    // The view spans the screen size times this scale, so a larger value shows more of the scene:
    // at 0.5 a screen 800 wide shows 400 scene pixels, at 2 it shows 1600.
    return times(getZoom(), _displaySizeRatio);
}

void Camera::setDisplaySize(const engine::Size& size) {
    // Written as a negated test so that a NaN size is refused along with zero and negative ones.
    if (!(size.width > 0.0f && size.height > 0.0f)) {
        engine::Log::warning("Camera: display area %gx%g has no size; the screen size is used", size.width,
                             size.height);
        _displaySize = _screenSize;
        _displaySizeRatio = engine::Vec2::ONE;
        return;
    }
    _displaySize = size;
    // A display of 400x300 on an 800x600 screen gives (0.5, 0.5). A screen side of 0 gives 1 in
    // place of a division by zero.
    _displaySizeRatio = engine::Vec2(_screenSize.width > 0.0f ? size.width / _screenSize.width : 1.0f,
                                     _screenSize.height > 0.0f ? size.height / _screenSize.height : 1.0f);
}

// --- conversions and tests ---------------------------------------------------------------------------

engine::Vec2 Camera::getPositionCameraFromScene(const engine::Vec2& point) const {
    const engine::Vec2 centre = getCameraCenterPos();
    // With scene height 1000 and the view's centre at (1000, 500), the scene point (1200, 300)
    // becomes (200, 200). getPositionSceneFromCamera undoes this exactly: 1000 - 200 - 500 is 300
    // again.
    return {point.x - centre.x, sceneHeight() - point.y - centre.y};
}

engine::Vec2 Camera::getPositionSceneFromCamera(const engine::Vec2& point) const {
    const engine::Vec2 centre = getCameraCenterPos();
    return {centre.x + point.x, sceneHeight() - point.y - centre.y};
}

bool Camera::isPositionScreenWithinCamera(const engine::Vec2& point, const engine::Vec2& margin) const {
    if (!_camera) return true;
    const engine::Vec2 d = getPositionCameraFromScene(point);
    // The scale comes from the engine camera as last placed, as does the centre, so the test
    // matches the view on screen and not a zoom set since. At scale 0.5 and half width 400, a
    // distance of -200 is in and 200 is out.
    const float hx = _camera->getScaleX() * _halfScreenSize.x + margin.x;
    const float hy = _camera->getScaleY() * _halfScreenSize.y + margin.y;
    return -hx <= d.x && d.x < hx && -hy <= d.y && d.y < hy;
}

bool Camera::isPositionScreenWithinCamera(const engine::Rect& rect, const engine::Vec2& margin) const {
    for (const engine::Vec2& corner :
         {engine::Vec2(rect.getMinX(), rect.getMinY()), engine::Vec2(rect.getMaxX(), rect.getMinY()),
          engine::Vec2(rect.getMinX(), rect.getMaxY()), engine::Vec2(rect.getMaxX(), rect.getMaxY())}) {
        // One corner inside is enough. Before an engine camera is adopted the first corner already
        // answers true.
        if (isPositionScreenWithinCamera(corner, margin)) return true;
    }
    return false;
}

bool Camera::isUseClipping() const {
    if (getScale() != engine::Vec2::ONE) return false;
    const auto whole = [](const CameraRotation* rotation) {
        // Fractions of a degree are dropped first, so 0.9 and 360.4 count as not turned, as does
        // -360; 90 does not.
        return std::fmod(std::trunc(rotation->getValue()), 360.0f) == 0.0f;
    };
    return whole(_cameraRotationX.get()) && whole(_cameraRotationY.get()) && whole(_cameraRotationZ.get());
}

// --- the move area -----------------------------------------------------------------------------------

bool Camera::limitIgnored() const {
    // Both conditions lift the limit, but only the flag also freezes the move area, which is why
    // updateMoveArea tests it on its own.
    return _ignoreCorrectionPos || (_sceneData && _sceneData->getDisableLimitCamera());
}

bool Camera::clampToLimit(engine::Rect& area, const engine::Vec2& scale) const {
    // The limit in engine coordinates (y up).
    engine::Rect limit = _limitAreaRect;
    // The limit's lower edge in scene coordinates becomes its origin: with scene height 1000, a
    // limit at y 100 and 300 high covers 600 to 900 with y up.
    limit.origin.y = sceneHeight() - (_limitAreaRect.origin.y + _limitAreaRect.size.height);
    const engine::Vec2 centre = centreOf(area);
    const engine::Size view(_screenSize.width * scale.x, _screenSize.height * scale.y);
    const engine::Rect shown(centre.x - view.width * 0.5f, centre.y - view.height * 0.5f, view.width,
                             view.height);
    bool moved = false;
    // A view as wide as the limit or wider cannot fit, so it is centred. Otherwise it can overhang
    // on one side at most, which is why the cases exclude each other. For a limit from 0 to 2000
    // and a view 800 wide, centre 100 becomes 400 and centre 1900 becomes 1600.
    if (shown.size.width >= limit.size.width) {
        area.origin.x = limit.getMidX();
        moved = true;
    } else if (limit.getMinX() > shown.getMinX()) {
        area.origin.x = limit.getMinX() + shown.size.width * 0.5f;
        moved = true;
    } else if (shown.getMaxX() > limit.getMaxX()) {
        area.origin.x = limit.getMaxX() - shown.size.width * 0.5f;
        moved = true;
    }
    if (shown.size.height >= limit.size.height) {
        area.origin.y = limit.getMidY();
        moved = true;
    } else if (limit.getMinY() > shown.getMinY()) {
        area.origin.y = limit.getMinY() + shown.size.height * 0.5f;
        moved = true;
    } else if (shown.getMaxY() > limit.getMaxY()) {
        area.origin.y = limit.getMaxY() - shown.size.height * 0.5f;
        moved = true;
    }
    // Also true when a view as large as the limit was centred on it already.
    return moved;
}

engine::Rect Camera::calcMoveArea(const engine::Vec2& point, const engine::Vec2& scale) const {
    // The area grows and shrinks with the scale, so the target has the same room on screen at any
    // zoom. While the limit move area is zero, the area is a single point and the view sticks to
    // its target.
    const engine::Size size(_limitMoveArea.width * scale.x, _limitMoveArea.height * scale.y);
    engine::Rect area(point.x - size.width * 0.5f, point.y - size.height * 0.5f, size.width, size.height);
    if (!limitIgnored()) clampToLimit(area, scale);
    return area;
}

engine::Vec2 Camera::calcCameraPoint(const engine::Vec2& point, const engine::Vec2& scale) const {
    return centreOf(calcMoveArea(point, scale));
}

engine::Rect Camera::updateMoveArea(const engine::Vec2& point, const engine::Vec2& scale) const {
    engine::Rect area = _moveArea;
    if (_ignoreCorrectionPos) return area;
    // The area moves just far enough to touch the point: from 100 to 150, a point at 180 shifts
    // the origin to 130, one at 80 shifts it to 80, and one at 120 leaves it, so small movements
    // do not move the view.
    if (area.origin.x > point.x) {
        area.origin.x = point.x;
    } else if (point.x > area.origin.x + area.size.width) {
        area.origin.x = point.x - area.size.width;
    }
    if (area.origin.y > point.y) {
        area.origin.y = point.y;
    } else if (point.y > area.origin.y + area.size.height) {
        area.origin.y = point.y - area.size.height;
    }
    if (!limitIgnored()) clampToLimit(area, scale);
    return area;
}

engine::Vec2 Camera::updateCameraPoint(const engine::Vec2& point, const engine::Vec2& scale) {
    const engine::Size size(_limitMoveArea.width * scale.x, _limitMoveArea.height * scale.y);
    // A changed scale resizes the area around its old centre, so zooming alone does not shift it:
    // 200 to 300 at scale 1 becomes 225 to 275 at 0.5.
    if (_moveArea.size != size) {
        const engine::Vec2 centre = centreOf(_moveArea);
        _moveArea = engine::Rect(centre.x - size.width * 0.5f, centre.y - size.height * 0.5f, size.width,
                                 size.height);
    }
    engine::Rect area = updateMoveArea(point, scale);
    _moveArea = area;
    engine::Vec2 centre = centreOf(area);

    // A followed object on a layer that scrolls at its own speed is seen
    // where that layer's parallax offset puts it. A still layer (speed 0)
    // is taken as the reference, as the parallax takes it: its offset
    // follows the view, and adding it here would run the view away.
    if (_targetType == CameraTargetType::Object && _targetObject && _sceneData) {
        const int layerId = _targetObject->getLayerId();
        const auto speed = static_cast<float>(_sceneData->getLayerMoveSpeed(layerId));
        if (speed != REFERENCE_MOVE_SPEED && speed != 0.0f) {
            engine::Vec2* stored = _layerOffsetList.find(layerId);
            if (!stored) {
                _layerOffsetList.set(layerId, engine::Vec2::ZERO);
                stored = _layerOffsetList.find(layerId);
            }
            const engine::Vec2 offset = *stored;
            centre += offset;
            area.origin += offset;
            // The shifted area is stored only when the limit has corrected it. Otherwise _moveArea
            // keeps the unshifted one; storing the shift each time would add the offset again on
            // every frame.
            if (!limitIgnored() && clampToLimit(area, scale)) {
                _moveArea = area;
                centre = centreOf(area);
            }
        }
    }
    return centre;
}

engine::Vec2 Camera::updateCameraPointAutoScroll(const engine::Vec2& point, const engine::Vec2& scale) const {
    // Needs scene data, which isAutoScroll has checked before update comes here. The step is added
    // once per update, whatever the frame's length.
    const engine::Vec2 step = getVectorFromDegree(_sceneData->getScreenAutoScrollDirection()) *
                              static_cast<float>(_sceneData->getScreenAutoScrollSpeed());

    // The fastest layer sets how far the view may scroll.
    float fastest = 0.0f;
    for (const auto& entry : _sceneData->getLayerList()) {
        fastest = std::max(fastest,
                           static_cast<float>(_sceneData->getLayerMoveSpeed(static_cast<int>(entry.first))));
    }
    // Capped at 100 so that k never falls below 1 while a layer moves. Without a moving layer k is
    // 0 and the view counts as a point in the tests below.
    fastest = std::min(fastest, REFERENCE_MOVE_SPEED);
    const float k = fastest > 0.0f ? REFERENCE_MOVE_SPEED / fastest : 0.0f;

    const engine::Vec2 half = times(_halfScreenSize, scale);
    const float bx = step.x * fastest / REFERENCE_MOVE_SPEED;
    const float by = step.y * fastest / REFERENCE_MOVE_SPEED;
    // A layer of speed 50 needs twice the travel to show its far end. With scene width 2000 and
    // half a screen of 400, the area is 3600 wide and hx is 800, so the centre stops at 2800. The
    // view's left edge is then at 2400, the layer has passed by 1200, and 1200 + 800 is just its
    // right end.
    engine::Rect area(0.0f, 0.0f, stretch(step.x, bx, _sceneSize.width, half.x),
                      stretch(step.y, by, _sceneSize.height, half.y));
    if (!(_sceneData->getDisableLimitCamera())) {
        const engine::Rect& limit = _limitAreaRect;
        // Reads the area's height from above, so the origin has to be set before the size is
        // replaced.
        area.origin = engine::Vec2(stretch(step.x, bx, limit.getMinX(), 0.0f),
                                   stretch(step.y, by, area.size.height - limit.getMaxY(), 0.0f));
        area.size = engine::Size(std::min(stretch(step.x, bx, limit.size.width, half.x), area.size.width),
                                 std::min(stretch(step.y, by, limit.size.height, half.y), area.size.height));
    }

    float x = point.x + step.x;
    float y = point.y + step.y;
    const float hx = half.x * k;
    const float hy = half.y * k;
    // The far edge is tested after the near one, so it wins when the area is smaller than the
    // view.
    if (area.getMinX() > x - hx) x = area.getMinX() + hx;
    if (x + hx > area.getMaxX()) x = area.getMaxX() - hx;
    if (area.getMinY() > y - hy) y = area.getMinY() + hy;
    if (y + hy >= area.getMaxY()) y = area.getMaxY() - hy;
    return {x, y};
}

bool Camera::isAutoScroll() const {
    if (!_sceneData || !_sceneData->getScreenAutoScroll() || !(_sceneData->getScreenAutoScrollSpeed() > 0.0))
        return false;
    const int objectId = _sceneData->getScreenAutoScrollSwitchObjectId();
    // A negative object id means that no switch is asked and the scroll runs as soon as it is
    // enabled with a speed above 0; id 0 asks a common switch, and a positive id asks a switch of
    // one instance of that object.
    if (objectId < 0) return true;
    GameManager* manager = GameManager::getInstance();
    const data::PlayData* playData = manager->getPlayData();
    if (!playData) return false;
    const int switchId = _sceneData->getScreenAutoScrollSwitchId();
    if (objectId == 0) {
        const data::PlaySwitchData* common = playData->getCommonSwitchData(switchId);
        return common && common->getValue();
    }

    int instanceId = _sceneData->getScreenAutoScrollSwitchQualifierId();
    // -1 takes the instance id from the object's system variable; 0 and values below -1 name no
    // instance, so the scroll is off.
    if (instanceId == -1) {
        const data::PlayVariableData* single =
            playData->getVariableData(objectId, SINGLE_INSTANCE_ID_VARIABLE);
        if (!single) return false;
        instanceId = data::saturatedInt(single->getValue());
    } else if (instanceId <= 0) {
        return false;
    }
    const auto objects = manager->getTargetObjectListByObjectId(objectId);
    if (!objects) return false;
    for (const engine::RefPtr<Object>& object : *objects) {
        // The first object with the instance id decides, and a missing switch counts as off. When
        // no object matches, the scroll is off as well.
        if (!object || object->getInstanceId() != instanceId) continue;
        const data::PlayObjectData* own = object->getPlayObjectData();
        const data::PlaySwitchData* switchData = own ? own->getSwitchData(switchId) : nullptr;
        return switchData && switchData->getValue();
    }
    return false;
}

}  // namespace zerv
