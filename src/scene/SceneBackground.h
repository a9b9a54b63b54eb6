#pragma once

#include <memory>
#include <vector>

#include "animation/GifAnimation.h"
#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "engine/render/Texture2D.h"
#include "presentation/RenderTextureCtrl.h"
#include "presentation/Shader.h"
#include "scene/SceneBackgroundSprite.h"
#include "scene/SceneSprite.h"

namespace zerv {

class Scene;

// What is drawn behind every layer of a scene: a plate in the scene's
// background colour and, when the scene asks for one, its background image
// (still or GIF) centred, stretched, tiled or covering the scene, scrolling
// forever in one direction when it has a speed. It also holds the scene
// sprites placed on the background. The scene updates it once a frame and
// draws it in its render pass.
//
// A scrolling image is a 2 x 2 block of sprites over the covered area
// (whole multiples of the image), moved each frame and put back by one
// width or height when it passes its base, so the picture goes on without a
// jump.
//
// Filter effects and shader commands draw it through a render texture,
// made when a shader needs it and dropped at the update after its last
// shader faded out.
class SceneBackground : public engine::Node {
public:
    using SpriteList = std::vector<engine::RefPtr<SceneBackgroundSprite>>;
    using ShaderList = std::vector<engine::RefPtr<Shader>>;

    enum Placement : int { Centred = 0, Stretched = 1, Tiled = 2, Cover = 3 };
    static constexpr const char* PLATE_NAME = "bgcolor";

    static engine::RefPtr<SceneBackground> create(Scene* scene);
    ~SceneBackground() override;

    Scene* getScene() const { return _scene; }
    // Pending shader removals, the GIF frame, the scroll, then the sprites.
    void update(float dt) override;
    // The render pass: through the render texture when there is one, else
    // the background shows itself.
    virtual void updateRenderer(float dt, const engine::Mat4* view);

    // --- shaders on the background ---------------------------------------------------
    // Applies the scene's filter effects aimed at the background, on the
    // layer the scene is shown on.
    virtual void createShader(engine::Layer* layer);
    virtual void setShader(Shader::ShaderKind kind, float value, float seconds);
    virtual Shader* getShader(Shader::ShaderKind kind) const;
    virtual void removeShader(Shader::ShaderKind kind, float seconds);

    // --- render texture --------------------------------------------------------------
    virtual void createRenderTexture();
    // Made when an object command sets a shader while none exists: pass 0
    // goes straight onto the scene's shown layer.
    virtual void createObjectCommandRenderTexture();
    // A render texture exists and has no shader left.
    virtual bool isRemoveRenderTexture() const;
    virtual void removeRenderTexture();

    // --- scene sprites ---------------------------------------------------------------
    void createSceneSprite(int imageId, int opacity, const engine::Vec2& position, float seconds);
    void removeSceneSprite(float seconds);

    // --- members ---------------------------------------------------------------------
    // The texture-repeat shader of a tiled image, or null.
    Shader* getShader() const { return _shader.get(); }
    void setShader(Shader* shader) { _shader = shader; }
    data::SceneData* getSceneData() const { return _sceneData.get(); }
    const SpriteList& getSpriteBackgroundList() const { return _spriteBackgroundList; }
    const SceneSprite::SceneSpriteList& getSceneSpriteList() const { return _sceneSpriteList; }
    const engine::Size& getSceneSize() const { return _sceneSize; }
    // The area the image covers: whole images, at least the scene.
    const engine::Size& getSceneBackgroundSize() const { return _sceneBackgroundSize; }
    const engine::Vec2& getBasePosition() const { return _basePosition; }
    RenderTextureCtrl* getRenderTexture() const { return _renderTexture.get(); }
    void setRenderTexture(RenderTextureCtrl* ctrl) { _renderTexture = ctrl; }
    const ShaderList& getRemoveShaderList() const { return *_removeShaderList; }
    GifAnimation* getGifAnimation() const { return _gifAnimation.get(); }
    int getBaseLayerZOrder() const { return _baseLayerZOrder; }
    void setBaseLayerZOrder(int zOrder) { _baseLayerZOrder = zOrder; }

protected:
    SceneBackground() = default;
    virtual bool init(Scene* scene);

private:
    bool createPlate();
    void createImage();
    engine::RefPtr<engine::Texture2D> loadTexture(const std::string& file, int placement, float& w, float& h);
    engine::RefPtr<engine::Texture2D> gifTexture() const;
    engine::RefPtr<SceneBackgroundSprite> createSpriteBackground(engine::Texture2D* texture, int placement);
    void addSprite(engine::Texture2D* texture, const engine::Vec2& position);
    void scroll();
    engine::RefPtr<RenderTextureCtrl> makeRenderTexture(bool onBaseLayer);

    Scene* _scene = nullptr;
    engine::RefPtr<data::SceneData> _sceneData;
    SpriteList _spriteBackgroundList;
    SceneSprite::SceneSpriteList _sceneSpriteList;
    engine::Size _sceneSize;
    engine::Size _sceneBackgroundSize;
    engine::RefPtr<Shader> _shader;
    engine::RefPtr<RenderTextureCtrl> _renderTexture;
    // Shared with the fade-out end functions, which may outlive the node.
    std::shared_ptr<ShaderList> _removeShaderList = std::make_shared<ShaderList>();
    std::vector<unsigned char> _paddedImage;
    engine::RefPtr<GifAnimation> _gifAnimation;
    engine::Vec2 _basePosition;
    int _baseLayerZOrder = 0;
};

}  // namespace zerv
