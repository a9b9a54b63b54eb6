#pragma once

#include <memory>
#include <vector>

#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "presentation/RenderTextureCtrl.h"
#include "presentation/Shader.h"
#include "scene/SceneSprite.h"

namespace zerv {

class Scene;

// The parent node of a scene's background and layers, and the owner of the
// two screen render textures (the screen without menus, order 999998, and
// with them, order 999999, which also carries the project's screen effects)
// and of the scene sprites drawn over everything. Each texture is made when
// a shader needs it and dropped at the update after its last shader faded
// out. The scene updates it once a frame.
class SceneTopMost : public engine::Node {
public:
    using ShaderList = std::vector<engine::RefPtr<Shader>>;
    using NodeList = std::vector<engine::RefPtr<engine::Node>>;

    static constexpr int RENDER_ORDER = 999998;
    static constexpr int WITH_MENU_RENDER_ORDER = 999999;

    static engine::RefPtr<SceneTopMost> create(Scene* scene);

    Scene* getScene() const { return _scene; }
    // Pending shader removals of both textures, then the nodes and the
    // scene sprites.
    void update(float dt) override;

    // --- render textures -------------------------------------------------------------
    virtual void createRenderTexture();
    virtual void createWithMenuRenderTexture();
    // Made when an object command sets a shader while none exists: pass 0
    // goes straight onto the scene's shown layer.
    virtual void createObjectCommandRenderTexture();
    virtual void createObjectCommandWithMenuRenderTexture();
    // The current scene's background gets a render texture for object
    // commands when it has none; and loses it again when it has no shader.
    virtual void createOtherRenderTexture();
    virtual void removeRenderTexture();
    virtual void removeWithMenuRenderTexture();
    virtual void removeOtherRenderTexture();

    // --- shaders ---------------------------------------------------------------------
    // Apply the scene's filter effects aimed at the screen without menus and
    // (with the project's screen effects) at the screen with menus, on the
    // layer the scene is shown on.
    virtual void createShader(engine::Layer* layer);
    virtual void createWithMenuShader(engine::Layer* layer);
    virtual void setShader(Shader::ShaderKind kind, float value, float seconds);
    virtual Shader* getShader(Shader::ShaderKind kind) const;
    virtual void removeShader(Shader::ShaderKind kind, float seconds);
    virtual void setWithMenuShader(Shader::ShaderKind kind, float value, float seconds);
    // Leaves out the screen-effect passes at the end of the chain.
    virtual Shader* getWithMenuShader(Shader::ShaderKind kind) const;
    virtual void removeWithMenuShader(Shader::ShaderKind kind, float seconds);

    // The render steps of the scene's render pass: both screens, or the
    // screen with menus without its menus, or with only them.
    virtual void updateRenderer(float dt, const engine::Mat4* view);
    virtual void updateRendererIgnoreMenu(float dt, const engine::Mat4* view);
    virtual void updateRendererOnlyMenu(float dt, const engine::Mat4* view);

    // --- scene sprites ---------------------------------------------------------------
    void createSceneSprite(int imageId, int opacity, const engine::Vec2& position, float seconds);
    void removeSceneSprite(float seconds);

    // --- members ---------------------------------------------------------------------
    data::SceneData* getSceneData() const { return _sceneData.get(); }
    // Nodes updated each frame (nothing in the game fills it).
    NodeList& getSpriteTopMostList() { return _spriteTopMostList; }
    const SceneSprite::SceneSpriteList& getSceneSpriteList() const { return _sceneSpriteList; }
    const engine::Size& getSceneSize() const { return _sceneSize; }
    RenderTextureCtrl* getRenderTexture() const { return _renderTexture.get(); }
    void setRenderTexture(RenderTextureCtrl* ctrl) { _renderTexture = ctrl; }
    RenderTextureCtrl* getWithMenuRenderTexture() const { return _withMenuRenderTexture.get(); }
    void setWithMenuRenderTexture(RenderTextureCtrl* ctrl) { _withMenuRenderTexture = ctrl; }
    const ShaderList& getRemoveShaderList() const { return *_removeShaderList; }
    const ShaderList& getRemoveWithMenuShaderList() const { return *_removeWithMenuShaderList; }
    int getBaseLayerZOrder() const { return _baseLayerZOrder; }
    void setBaseLayerZOrder(int zOrder) { _baseLayerZOrder = zOrder; }

protected:
    SceneTopMost() = default;
    virtual bool init(Scene* scene);

private:
    engine::RefPtr<RenderTextureCtrl> makeRenderTexture(int order, bool onBaseLayer);
    void dropRenderTexture(engine::RefPtr<RenderTextureCtrl>& ctrl, ShaderList& removeList);
    // The size image filter effects cover: the scene's.
    engine::Size filterSceneSize() const;

    Scene* _scene = nullptr;
    engine::RefPtr<data::SceneData> _sceneData;
    NodeList _spriteTopMostList;
    SceneSprite::SceneSpriteList _sceneSpriteList;
    engine::Size _sceneSize;
    engine::RefPtr<RenderTextureCtrl> _renderTexture;
    engine::RefPtr<RenderTextureCtrl> _withMenuRenderTexture;
    // Shared with the fade-out end functions, which may outlive the node.
    std::shared_ptr<ShaderList> _removeShaderList = std::make_shared<ShaderList>();
    std::shared_ptr<ShaderList> _removeWithMenuShaderList = std::make_shared<ShaderList>();
    int _baseLayerZOrder = 0;
};

}  // namespace zerv
