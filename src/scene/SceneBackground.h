#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "presentation/RenderTextureCtrl.h"

namespace zerv {

class Scene;

// What is drawn behind every layer of a scene: a plate in the scene's
// background colour and the scene's background image. It lies under the
// scene's top-most node; the scene updates it once a frame.
//
// Not built yet: the node is empty (no plate, no image, no shaders) and
// update does nothing. It keeps the scene, its render-texture controller
// (none is made yet) and its depth on the shown layer.
class SceneBackground : public engine::Node {
public:
    static engine::RefPtr<SceneBackground> create(Scene* scene);

    Scene* getScene() const { return _scene; }
    void update(float dt) override;

    // Applies the scene's filter effects aimed at the background, on the
    // layer the scene is shown on.
    virtual void createShader(engine::Layer* layer);

    RenderTextureCtrl* getRenderTexture() const { return _renderTexture.get(); }
    void setRenderTexture(RenderTextureCtrl* ctrl) { _renderTexture = ctrl; }
    int getBaseLayerZOrder() const { return _baseLayerZOrder; }
    void setBaseLayerZOrder(int zOrder) { _baseLayerZOrder = zOrder; }

protected:
    SceneBackground() = default;
    virtual bool init(Scene* scene);

private:
    Scene* _scene = nullptr;
    engine::RefPtr<RenderTextureCtrl> _renderTexture;
    int _baseLayerZOrder = 0;
};

}  // namespace zerv
