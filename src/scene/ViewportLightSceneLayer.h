#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"
#include "engine/render/RenderTexture.h"
#include "scene/ViewportLightObject.h"

namespace zerv {

class Object;
class SceneLayer;
class ViewportLight;

// The lights of one scene layer: the light holders of the layer's objects
// and the darkness mask they are cut into. The mask exists exactly while
// the layer is darkened or one of its lights is on; the layer's dark-mask
// shader reads it.
class ViewportLightSceneLayer : public engine::Ref {
public:
    using ViewportLightObjectList = std::vector<engine::RefPtr<ViewportLightObject>>;

    static engine::RefPtr<ViewportLightSceneLayer> create(SceneLayer* layer, ViewportLight* light);

    // Draws the lights into the mask (or lets them hide once the mask went).
    virtual void update(float dt);
    // The layer is darkened or one of its lights is on.
    virtual bool isSwitch() const;
    // A mask of the visible size, drawn into each frame.
    void createRenderTexture();
    // Gives the layer a dark-mask shader (when it has none) reading the mask.
    void createShader(engine::Layer* baseLayer);
    // Takes the mask away (the layer's dark-mask shader is removed first).
    void removeRenderTexture();

    ViewportLightObject* getViewportLightObject(Object* object) const;
    // Removes the object's light holder and its light sprites.
    virtual void removeObject(Object* object);

    SceneLayer* getSceneLayer() const { return _sceneLayer; }
    ViewportLight* getViewportLight() const { return _viewportLight; }
    ViewportLightObjectList& getViewportLightObjectList() { return _viewportLightObjectList; }
    engine::RenderTexture* getRenderTexture() const { return _renderTexture.get(); }
    void setRenderTexture(engine::RenderTexture* texture) { _renderTexture = texture; }
    bool isActive() const { return _active; }

protected:
    ViewportLightSceneLayer() = default;
    virtual bool init(SceneLayer* layer, ViewportLight* light);

private:
    // The transform the layer's render chain draws the layer with.
    engine::Mat4 layerTransform() const;

    SceneLayer* _sceneLayer = nullptr;
    ViewportLight* _viewportLight = nullptr;
    ViewportLightObjectList _viewportLightObjectList;
    engine::RefPtr<engine::RenderTexture> _renderTexture;
    // The mask was drawn: the lights get one more update when it goes.
    bool _active = false;
};

}  // namespace zerv
