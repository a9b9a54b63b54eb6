#pragma once

#include <cstdint>

#include "app/CameraRotation.h"
#include "app/CameraVec2.h"
#include "data/SceneData.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/ActionInterval.h"
#include "engine/core/Layer.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"

namespace zerv {

class Object;
class Scene;
class SceneLayer;

// The camera of a scene: it decides which part of the scene is on screen.
// Each frame it follows its target (a point, a fixed point or an object)
// through a move area kept inside the scene's camera limit, or scrolls by
// itself when the scene auto-scrolls; it zooms and turns, offsets every
// scene layer for parallax by the layer's move speed, and drives the engine
// camera that draws the scene (the running engine scene's default camera,
// adopted on the first update). It also owns the engine cameras that draw
// the menu layers (flag 2, a still view) and the top-most menu layer (flag
// 4, following the scene's view); the layer base adds them to the running
// engine scene.
//
// Works in engine coordinates (y up); scene coordinates (y down) are turned
// with y' = H - y, H the scene height. Camera coordinates are relative to
// the view's centre, y up.
class Camera : public engine::Ref {
public:
    // Any other value follows the scene origin.
    enum class CameraTargetType : int32_t {
        Position = 0,  // TargetPosition
        Object = 1,    // the target object
    };

    using LayerList = engine::OrderedMap<int64_t, engine::RefPtr<SceneLayer>>;
    using LayerOffsetList = engine::OrderedMap<int64_t, engine::Vec2>;

    // The duration of non-immediate moves that a new camera takes.
    static inline float _defaultMoveDuration = 0.0f;

    static engine::RefPtr<Camera> create(Scene* scene);
    // Copies every field; the value timers are copied too, so the copy
    // moves on its own.
    Camera(const Camera& other);
    Camera& operator=(const Camera& other);
    ~Camera() override;

    // --- life ----------------------------------------------------------------------------------
    // One update by the default move duration.
    virtual void start();
    // The shown layer goes back to (0, 0); the camera forgets its scene and
    // a pending new target.
    virtual void end();
    virtual void update(float dt);
    // The menu and top-most engine cameras back to the engine's default view
    // (the window may have changed size).
    virtual void resetMenuCameras();

    // --- targets (immediate moves take 0 s, others MoveDuration) ------------------------------
    // Follows the object; nothing when it already does. Null is refused.
    void setTargetObject(Object* object, bool immediate = true);
    // Stops following the object when it is the target; the view stays on
    // its last display position.
    void resetTargetObject(Object* object);
    // Follows a point (scene coordinates, truncated to whole pixels) inside
    // the limit; with setInitialOffset the layers' parallax counts from the
    // view this move reaches.
    void setTargetPosition(const engine::Vec2& point, bool immediate, bool setInitialOffset);
    void setTargetPosition(const engine::Vec2& point, bool setInitialOffset) {
        setTargetPosition(point, true, setInitialOffset);
    }
    // Centres the view on a point (scene coordinates), ignoring the limit.
    void setTargetFixedPosition(const engine::Vec2& point, bool immediate = true);
    // Scene coordinates.
    const engine::Vec2& getTargetPosition() const { return _targetPosition; }
    Object* getTargetObject() const { return _targetObject.get(); }

    // --- position and zoom ---------------------------------------------------------------------
    // Moves the view's centre (engine coordinates) over the seconds; the
    // next update goes back to the target. Return the position before.
    engine::Vec2 setPosition(float x, float y, float seconds) {
        return setPosition(engine::Vec2(x, y), seconds);
    }
    engine::Vec2 setPosition(const engine::Vec2& position, float seconds);
    engine::Vec2 addPosition(float dx, float dy, float seconds) {
        return addPosition(engine::Vec2(dx, dy), seconds);
    }
    engine::Vec2 addPosition(const engine::Vec2& delta, float seconds);
    // The view's centre, engine coordinates, with the zoom and at (1, 1).
    engine::Vec2 getPosition() const { return _cameraPosition->getValue(); }
    engine::Vec2 getPosition2() const { return _cameraPosition2->getValue(); }
    // The engine camera's position as last computed, not truncated.
    const engine::Vec2& getNodePosition() const { return _nodePosition; }
    // The centre of what the engine camera shows; the node position while
    // there is no engine camera.
    engine::Vec2 getCameraCenterPos() const;
    // The scene's zoom: centres on point (engine coordinates) while zooming;
    // position moves stay immediate until the zoom has settled.
    void setZoom(const engine::Vec2& point, const engine::Vec2& zoom, float seconds);
    // The zoom of object commands, on top of the scene's.
    void setCommandZoom(const engine::Vec2& zoom, float seconds);
    // Scene zoom x command zoom.
    engine::Vec2 getZoom() const;
    // getZoom x display size ratio: the scale every view computation uses.
    engine::Vec2 getScale() const;

    // --- conversions and tests ------------------------------------------------------------------
    // A scene point relative to the view's centre (y up), and back.
    engine::Vec2 getPositionCameraFromScene(const engine::Vec2& point) const;
    engine::Vec2 getPositionSceneFromCamera(const engine::Vec2& point) const;
    // Whether a scene point lies in the view widened by margin on each side
    // (the left and bottom edges in, the right and top out). Before the
    // engine camera is adopted there is no view to test: the answer is true.
    bool isPositionScreenWithinCamera(const engine::Vec2& point, const engine::Vec2& margin) const;
    bool isPositionScreenWithinCamera(const engine::Vec2& point) const {
        return isPositionScreenWithinCamera(point, engine::Vec2::ZERO);
    }
    // Whether a corner of the rectangle (scene coordinates) lies in the
    // widened view.
    virtual bool isPositionScreenWithinCamera(const engine::Rect& rect, const engine::Vec2& margin) const;
    bool isPositionScreenWithinCamera(const engine::Rect& rect) const {
        return isPositionScreenWithinCamera(rect, engine::Vec2::ZERO);
    }
    // Whether the view is neither zoomed nor turned (whole turns count as
    // none), so that clipping rectangles still line up with the screen.
    bool isUseClipping() const;
    // The move area has no drawing of its own.
    void showDebugMoveArea(bool) {}

    // --- display area ---------------------------------------------------------------------------
    // The area of the current camera part: the view is scaled by its ratio
    // to the screen. An empty or negative size keeps the screen size.
    virtual void setDisplaySize(const engine::Size& size);
    const engine::Size& getDisplaySize() const { return _displaySize; }
    const engine::Vec2& getDisplaySizeRatio() const { return _displaySizeRatio; }
    void setDisplaySizeRatio(const engine::Vec2& ratio) { _displaySizeRatio = ratio; }

    // --- fields ---------------------------------------------------------------------------------
    Scene* getScene() const { return _scene; }
    float getMoveDuration() const { return _moveDuration; }
    void setMoveDuration(float seconds) { _moveDuration = seconds; }
    CameraTargetType getTargetType() const { return _targetType; }
    void setTargetType(CameraTargetType type) { _targetType = type; }
    engine::Camera* getCamera() const { return _camera.get(); }
    void setCamera(engine::Camera* camera) { _camera = camera; }
    // Scene coordinates.
    const engine::Rect& getLimitAreaRect() const { return _limitAreaRect; }
    void setLimitAreaRect(const engine::Rect& rect) { _limitAreaRect = rect; }
    const engine::Size& getLimitMoveArea() const { return _limitMoveArea; }
    void setLimitMoveArea(const engine::Size& size) { _limitMoveArea = size; }
    // Engine coordinates.
    const engine::Rect& getMoveArea() const { return _moveArea; }
    void setMoveArea(const engine::Rect& area) { _moveArea = area; }
    // The layer the scene is shown on; it outlives the attachment (the layer
    // base sets and clears it), so it is not held.
    engine::Layer* getLayer() const { return _layer; }
    virtual void setLayer(engine::Layer* layer) { _layer = layer; }
    const LayerList& getLayerList() const { return _layerList; }
    void setLayerList(const LayerList& layers) { _layerList = layers; }
    engine::ActionInterval* getAutoAction() const { return _autoAction.get(); }
    void setAutoAction(engine::ActionInterval* action) { _autoAction = action; }
    data::SceneData* getSceneData() const { return _sceneData.get(); }
    void setSceneData(data::SceneData* sceneData) { _sceneData = sceneData; }
    engine::Node* getFollowNode() const { return _followNode.get(); }
    void setFollowNode(engine::Node* node) { _followNode = node; }
    bool getIgnoreCorrectionPos() const { return _ignoreCorrectionPos; }
    void setIgnoreCorrectionPos(bool ignore) { _ignoreCorrectionPos = ignore; }
    const engine::Vec2& getHalfScreenSize() const { return _halfScreenSize; }
    void setHalfScreenSize(const engine::Vec2& size) { _halfScreenSize = size; }
    const engine::Vec2& getFullScreenSize() const { return _fullScreenSize; }
    void setFullScreenSize(const engine::Vec2& size) { _fullScreenSize = size; }
    CameraVec2* getLayerPosition() const { return _layerPosition.get(); }
    void setLayerPosition(CameraVec2* timer) { _layerPosition = timer; }
    CameraVec2* getCameraPosition() const { return _cameraPosition.get(); }
    void setCameraPosition(CameraVec2* timer) { _cameraPosition = timer; }
    CameraVec2* getCameraPosition2() const { return _cameraPosition2.get(); }
    void setCameraPosition2(CameraVec2* timer) { _cameraPosition2 = timer; }
    CameraVec2* getCameraScale() const { return _cameraScale.get(); }
    void setCameraScale(CameraVec2* timer) { _cameraScale = timer; }
    CameraVec2* getCommandScale() const { return _commandScale.get(); }
    void setCommandScale(CameraVec2* timer) { _commandScale = timer; }
    CameraRotation* getCameraRotationZ() const { return _cameraRotationZ.get(); }
    void setCameraRotationZ(CameraRotation* timer) { _cameraRotationZ = timer; }
    CameraRotation* getCameraRotationX() const { return _cameraRotationX.get(); }
    void setCameraRotationX(CameraRotation* timer) { _cameraRotationX = timer; }
    CameraRotation* getCameraRotationY() const { return _cameraRotationY.get(); }
    void setCameraRotationY(CameraRotation* timer) { _cameraRotationY = timer; }
    const engine::Size& getScreenSize() const { return _screenSize; }
    void setScreenSize(const engine::Size& size) { _screenSize = size; }
    const engine::Size& getSceneSize() const { return _sceneSize; }
    void setSceneSize(const engine::Size& size) { _sceneSize = size; }
    // Draw the menu layers (mask 2) and the top-most menu layer (mask 4).
    virtual engine::Camera* getMenuCamera() const { return _menuCamera.get(); }
    void setMenuCamera(engine::Camera* camera) { _menuCamera = camera; }
    virtual engine::Camera* getTopMostCamera() const { return _topMostCamera.get(); }
    void setTopMostCamera(engine::Camera* camera) { _topMostCamera = camera; }
    engine::Sprite* getDebugMoveAreaSprite() const { return _debugMoveAreaSprite.get(); }
    void setDebugMoveAreaSprite(engine::Sprite* sprite) { _debugMoveAreaSprite = sprite; }
    // Added to the layer position before the parallax factor.
    const engine::Vec2& getInitialOffsetPosition() const { return _initialOffsetPosition; }
    void setInitialOffsetPosition(const engine::Vec2& offset) { _initialOffsetPosition = offset; }
    // The parallax offset each layer of the scene data got last, by layer id.
    const LayerOffsetList& getLayerOffsetList() const { return _layerOffsetList; }

protected:
    Camera();
    virtual bool init(Scene* scene);

    // The move area around p (engine coordinates) for the scale, kept inside
    // the limit unless that is ignored or disabled.
    engine::Rect calcMoveArea(const engine::Vec2& point, const engine::Vec2& scale) const;
    // The centre of calcMoveArea.
    engine::Vec2 calcCameraPoint(const engine::Vec2& point, const engine::Vec2& scale) const;
    // The current move area dragged to contain p, then kept inside the limit.
    engine::Rect updateMoveArea(const engine::Vec2& point, const engine::Vec2& scale) const;
    // The view's centre following p; stores the move area.
    engine::Vec2 updateCameraPoint(const engine::Vec2& point, const engine::Vec2& scale);
    // The view's centre one auto-scroll step on from p.
    engine::Vec2 updateCameraPointAutoScroll(const engine::Vec2& point, const engine::Vec2& scale) const;
    // Whether the scene's auto scroll runs now (its switch included).
    bool isAutoScroll() const;

private:
    float sceneHeight() const { return _sceneSize.height; }
    bool limitIgnored() const;
    // Moves area (origin assigned the clamped centre, as the move area has
    // no size) so that the scaled screen around its centre stays inside the
    // limit; true when it moved.
    bool clampToLimit(engine::Rect& area, const engine::Vec2& scale) const;
    float moveSeconds(bool immediate) const { return immediate ? 0.0f : _moveDuration; }
    // The scene's layer move speed of the followed object's layer x 0.01;
    // 1 when the camera follows no object.
    float referenceSpeed();
    void adoptEngineCamera();
    void placeEngineCameras(const engine::Vec2& scale, const engine::Vec2& layerPosition, float dt);
    void applyParallax(const engine::Vec2& layerPosition);

    float _moveDuration = _defaultMoveDuration;
    CameraTargetType _targetType = CameraTargetType::Position;
    engine::RefPtr<engine::Camera> _camera;
    engine::Rect _limitAreaRect;
    engine::Size _limitMoveArea;
    engine::Rect _moveArea;
    engine::Layer* _layer = nullptr;
    LayerList _layerList;
    engine::RefPtr<engine::ActionInterval> _autoAction;
    engine::RefPtr<data::SceneData> _sceneData;
    engine::RefPtr<engine::Node> _followNode;
    bool _ignoreCorrectionPos = false;
    engine::Vec2 _halfScreenSize;
    engine::Vec2 _fullScreenSize;
    engine::RefPtr<CameraVec2> _layerPosition;
    engine::RefPtr<CameraVec2> _cameraPosition;
    engine::RefPtr<CameraVec2> _cameraPosition2;
    engine::RefPtr<CameraVec2> _cameraScale;
    engine::RefPtr<CameraVec2> _commandScale;
    engine::RefPtr<CameraRotation> _cameraRotationZ;
    engine::RefPtr<CameraRotation> _cameraRotationX;
    engine::RefPtr<CameraRotation> _cameraRotationY;
    engine::Size _screenSize;
    engine::Size _sceneSize;
    engine::Size _displaySize;
    engine::Vec2 _displaySizeRatio = engine::Vec2::ONE;
    engine::RefPtr<engine::Camera> _menuCamera;
    engine::RefPtr<engine::Camera> _topMostCamera;
    engine::RefPtr<engine::Sprite> _debugMoveAreaSprite;
    engine::Vec2 _initialOffsetPosition;

    Scene* _scene = nullptr;  // the owner, not held
    engine::RefPtr<Object> _targetObject;
    engine::Vec2 _targetObjectDispPosition;  // scene coordinates
    engine::Vec2 _targetPosition;            // scene coordinates
    engine::Vec2 _nodePosition;
    bool _newTarget = false;
    bool _zoomFollow = false;
    LayerOffsetList _layerOffsetList;
    // The followed object's layer whose zero move speed was reported.
    int64_t _zeroSpeedLayerReported = -1;
};

}  // namespace zerv
