#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "presentation/RenderTextureCtrl.h"

namespace zerv {

class Scene;

// The parent node of a scene's background and layers, and the owner of the
// two screen render textures (the screen without menus and with them) and
// the scene sprites drawn over everything. The scene updates it once a
// frame.
//
// Not built yet: the node only parents the background and the layers;
// update does nothing, and it has no scene sprites and no shaders (the
// shader operations do nothing). It keeps the scene, its two render-texture
// controllers (none is made yet) and its depth on the shown layer, and its
// render steps draw those controllers when they are there.
class SceneTopMost : public engine::Node {
public:
    static engine::RefPtr<SceneTopMost> create(Scene* scene);

    Scene* getScene() const { return _scene; }
    void update(float dt) override;

    // Apply the scene's filter effects aimed at the screen without menus and
    // at the screen with menus, on the layer the scene is shown on.
    virtual void createShader(engine::Layer* layer);
    virtual void createWithMenuShader(engine::Layer* layer);
    // Shaders on the screen without menus and on the screen with menus.
    virtual void setShader(Shader::ShaderKind kind, float value, float seconds);
    virtual void removeShader(Shader::ShaderKind kind, float seconds);
    virtual void setWithMenuShader(Shader::ShaderKind kind, float value, float seconds);
    virtual void removeWithMenuShader(Shader::ShaderKind kind, float seconds);

    // The render steps of the scene's render pass: both screens, or the
    // screen with menus without its menus, or with only them.
    virtual void updateRenderer(float dt, const engine::Mat4* view);
    virtual void updateRendererIgnoreMenu(float dt, const engine::Mat4* view);
    virtual void updateRendererOnlyMenu(float dt, const engine::Mat4* view);

    RenderTextureCtrl* getRenderTexture() const { return _renderTexture.get(); }
    void setRenderTexture(RenderTextureCtrl* ctrl) { _renderTexture = ctrl; }
    RenderTextureCtrl* getWithMenuRenderTexture() const { return _withMenuRenderTexture.get(); }
    void setWithMenuRenderTexture(RenderTextureCtrl* ctrl) { _withMenuRenderTexture = ctrl; }
    int getBaseLayerZOrder() const { return _baseLayerZOrder; }
    void setBaseLayerZOrder(int zOrder) { _baseLayerZOrder = zOrder; }

protected:
    SceneTopMost() = default;
    virtual bool init(Scene* scene);

private:
    Scene* _scene = nullptr;
    engine::RefPtr<RenderTextureCtrl> _renderTexture;
    engine::RefPtr<RenderTextureCtrl> _withMenuRenderTexture;
    int _baseLayerZOrder = 0;
};

}  // namespace zerv
