#pragma once

#include <cstdint>

#include "engine/base/OrderedMap.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/core/Layer.h"
#include "engine/render/Camera.h"

namespace zerv {

class Scene;
class SceneLayer;

// The camera of a scene: it follows a target over the scene, moves the scene
// layers and the shown layer accordingly, and owns the engine cameras that
// draw the menu layers and the top-most menu layer. Made by the scene; the
// layer base gives it the shown layer.
//
// Not built yet: it keeps the scene, the shown layer and the scene layers;
// start, end, update and resetMenuCameras do nothing and there are no engine cameras
// (getMenuCamera and getTopMostCamera give null). Its view covers everything:
// isPositionScreenWithinCamera answers true.
class Camera : public engine::Ref {
public:
    using LayerList = engine::OrderedMap<int64_t, engine::RefPtr<SceneLayer>>;

    static engine::RefPtr<Camera> create(Scene* scene);
    ~Camera() override;

    Scene* getScene() const { return _scene; }
    engine::Layer* getLayer() const { return _layer; }
    virtual void setLayer(engine::Layer* layer) { _layer = layer; }
    const LayerList& getLayerList() const { return _layerList; }
    void setLayerList(const LayerList& layers) { _layerList = layers; }
    // Draw the menu layers (mask 2) and the top-most menu layer (mask 4).
    virtual engine::Camera* getMenuCamera() const { return nullptr; }
    virtual engine::Camera* getTopMostCamera() const { return nullptr; }

    // The menu and top-most cameras back to the engine's default camera
    // settings (the window may have changed size).
    virtual void resetMenuCameras();
    virtual void start();
    // The shown layer goes back to (0, 0) and the camera follows nothing.
    virtual void end();
    virtual void update(float dt);

    // Whether a corner of the rectangle (scene coordinates) lies in the
    // view widened by margin on each side.
    virtual bool isPositionScreenWithinCamera(const engine::Rect& rect, const engine::Vec2& margin) const;

protected:
    Camera() = default;
    virtual bool init(Scene* scene);

private:
    Scene* _scene = nullptr;
    // The layer the scene is shown on; it outlives the attachment.
    engine::Layer* _layer = nullptr;
    LayerList _layerList;
};

}  // namespace zerv
