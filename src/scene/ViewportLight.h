#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"
#include "scene/ViewportLightSceneLayer.h"

namespace zerv {

class Scene;

// The viewport lights of a scene: per scene layer, a dark mask with the
// lights of the layer's objects cut into it. Made by the scene; the layer
// base gives it the shown layer and has it create its lights when the scene
// is attached; the scene updates it once a frame.
//
// Not built yet: it keeps the scene and the shown layer; createViewportLight,
// update and the emptying of its layer list do nothing (it has no lights),
// and no layer has a light holder.
class ViewportLight : public engine::Ref {
public:
    static engine::RefPtr<ViewportLight> create(Scene* scene);

    Scene* getScene() const { return _scene; }
    engine::Layer* getBaseLayer() const { return _baseLayer; }
    void setBaseLayer(engine::Layer* layer) { _baseLayer = layer; }

    // One light holder per scene layer of the scene.
    virtual void createViewportLight();
    // Drops the light holders of the scene layers (the scene is detached).
    virtual void removeAllViewportLightSceneLayers();
    virtual void update(float dt);
    // The light holder of the scene layer with that id; null for none.
    virtual ViewportLightSceneLayer* getViewportLightSceneLayer(int /*layerId*/) const { return nullptr; }

protected:
    ViewportLight() = default;
    virtual bool init(Scene* scene);

private:
    Scene* _scene = nullptr;
    // The layer the scene is shown on; it outlives the attachment.
    engine::Layer* _baseLayer = nullptr;
};

}  // namespace zerv
