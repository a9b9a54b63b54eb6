#pragma once

#include <vector>

#include "data/ObjectViewportLightSettingData.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"
#include "scene/ViewportLightSceneLayer.h"
#include "scene/ViewportLightTexture.h"

namespace zerv {

class Scene;

// The viewport lights of a scene: per scene layer, a darkness mask with the
// lights of the layer's objects cut into it, and the light textures shared
// by all lights of equal settings. Made by the scene; the layer base gives
// it the shown layer and has it create its layer holders when the scene is
// attached; the scene updates it once a frame.
class ViewportLight : public engine::Ref {
public:
    using ViewportLightSceneLayerList = engine::OrderedMap<int, engine::RefPtr<ViewportLightSceneLayer>>;
    using ViewportLightTextureList = std::vector<engine::RefPtr<ViewportLightTexture>>;

    static engine::RefPtr<ViewportLight> create(Scene* scene);

    // One light holder per scene layer of the scene (ids above 0).
    virtual void createViewportLight();
    // Drops the light holders of the scene layers (the scene is detached).
    virtual void removeAllViewportLightSceneLayers();
    // Removes the dark-mask shader of every layer that has a mask.
    virtual void removeShader();
    // Makes or drops each layer's mask by its switch, then draws the lights.
    virtual void update(float dt);
    // The light holder of the scene layer with that id; null for none.
    virtual ViewportLightSceneLayer* getViewportLightSceneLayer(int layerId) const;
    // The shared texture for the setting, made on first use; null for a
    // light that has no pixels (logged once per setting).
    ViewportLightTexture* getViewportLightTexture(data::ObjectViewportLightSettingData* setting);

    Scene* getScene() const { return _scene; }
    const ViewportLightSceneLayerList& getViewportLightSceneLayerList() const { return _viewportLightSceneLayerList; }
    const ViewportLightTextureList& getViewportLightTextureList() const { return _viewportLightTextureList; }
    engine::Layer* getBaseLayer() const { return _baseLayer; }
    void setBaseLayer(engine::Layer* layer) { _baseLayer = layer; }

protected:
    ViewportLight() = default;
    virtual bool init(Scene* scene);

private:
    Scene* _scene = nullptr;
    ViewportLightSceneLayerList _viewportLightSceneLayerList;
    ViewportLightTextureList _viewportLightTextureList;
    // Settings whose light has no pixels: asked once, not again each frame.
    std::vector<engine::RefPtr<data::ObjectViewportLightSettingData>> _refusedSettings;
    // The layer the scene is shown on; it outlives the attachment.
    engine::Layer* _baseLayer = nullptr;
};

}  // namespace zerv
