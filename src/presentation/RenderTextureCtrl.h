#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec3.h"
#include "engine/core/Layer.h"
#include "engine/core/Node.h"
#include "presentation/RenderTexture.h"
#include "presentation/Shader.h"

namespace engine {
class Camera;
}

namespace zerv {

class Object;

// A render chain: pass 0 draws its owner (the base node) into a render
// texture, and each later pass draws the sprite of the pass before it
// through the one shader it carries. Only the last pass's sprite is left
// visible, so the owner shows with every shader applied in pass order.
//
// Owners: an object's player (type 0), the scene background (1), a scene
// layer (2) and the whole screen (3, the top-most node's chains without and
// with the menu layers). Owners attach pass 0 where the scene graph shows
// it and call one of the updates once a frame; every node a chain draws is
// hidden outside its own draw. Passes of a type-3 chain live on its layer,
// the others beside the base node (under its parent); types 1 to 3 draw
// only while a layer is set.
class RenderTextureCtrl : public engine::Node {
public:
    enum class EnumType : int { Generic = 0, SceneBackground = 1, SceneLayer = 2, TopMost = 3 };

    using RenderTextureList = std::vector<engine::RefPtr<RenderTexture>>;
    using ShaderList = std::vector<engine::RefPtr<Shader>>;
    using ObjectList = std::vector<engine::RefPtr<Object>>;

    // A type-0 chain for node with one pass, added to the node's parent at
    // zOrder. Null when the first pass cannot be made.
    static engine::RefPtr<RenderTextureCtrl> create(engine::Node* node, const engine::Size& size, int zOrder,
                                                    bool depthStencil);
    // Chains of types 1, 2 and 3 whose pass 0 gets zOrder as its local z
    // order; the owner adds pass 0 to the shown layer. The scene-layer chain
    // makes its tile and object render textures when it first draws tiles
    // or objects in separate passes.
    static engine::RefPtr<RenderTextureCtrl> createForSceneBackground(engine::Node* owner,
                                                                      const engine::Size& size, int zOrder);
    static engine::RefPtr<RenderTextureCtrl> createForSceneLayer(engine::Node* owner,
                                                                 const engine::Size& size, int zOrder);
    static engine::RefPtr<RenderTextureCtrl> createForSceneTopMost(engine::Node* owner,
                                                                   const engine::Size& size, int zOrder);

    ~RenderTextureCtrl() override;

    using engine::Node::update;

    // A new pass of RGBA8888 pixels (sizes truncated), sprite hidden,
    // appended to the pass list.
    RenderTexture* addRenderTexture(const engine::Size& size, bool depthStencil);

    // A new pass carrying a new shader of the kind, moving to value over
    // seconds and not ignored. With n screen effects switched on in the
    // project, the new pass and shader move n places towards the front
    // when the chain holds more than n shaders (and more than 2 passes), so
    // the screen effects stay last.
    Shader* addShader(Shader::ShaderKind kind, float value, float seconds);
    Shader* addShader(Shader::ShaderKind kind, const engine::Size& size, float value, float seconds);
    // The first shader of the kind, or null.
    Shader* getShader(Shader::ShaderKind kind) const;
    bool isShader(Shader::ShaderKind kind) const { return getShader(kind) != nullptr; }
    // Whether the chain draws through passes (a shader or an is-render flag).
    bool isUseShader() const;
    // Removes the shader and the pass that carries it (taken off its
    // parent); a shader no pass carries only leaves the shader list.
    void removeShader(Shader* shader);
    void removeShader(Shader::ShaderKind kind);
    // Takes every pass off its parent and empties the shader list; the pass
    // list keeps its entries.
    void removeShaderAll();

    RenderTexture* getFirstRenderTexture() const;
    // The pass shown on screen.
    RenderTexture* getLastRenderTexture() const;

    // Of every pass and of the chain.
    void setClearColor(const engine::Color4F& color);
    const engine::Color4F& getClearColor() const { return _clearColor; }

    // Pause / resume requests on every shader (applied at their next update).
    virtual void pauseShader();
    virtual void resumeShader();

    // The generic update: pass 0 draws the base node, pass i the sprite of
    // pass i - 1. The view transform may be null (the director's model-view
    // matrix; the sprites then stay at the origin, unscaled); the camera
    // gives the sprites' rotation (null: the running scene's default
    // camera). Types 1 to 3 need a layer.
    virtual void update(float dt, const engine::Mat4* viewTransform, engine::Camera* camera);
    // The screen chains: pass 0 draws the scene content (background and
    // scene layers, each through its own chain when it has one), the
    // variants add the game's current layer and the menu layers.
    virtual void updateTopMost(float dt, const engine::Mat4* viewTransform, engine::Camera* camera);
    virtual void updateTopMostWithMenu(float dt, const engine::Mat4* viewTransform, engine::Camera* camera);
    virtual void updateTopMostWithMenuIgnoreMenu(float dt, const engine::Mat4* viewTransform,
                                                 engine::Camera* camera);
    virtual void updateTopMostWithMenuOnlyMenu(float dt, const engine::Mat4* viewTransform,
                                               engine::Camera* camera);
    // The scene-layer update (the base node is the layer): objects are
    // those of the layers drawn before it (null: none); with
    // hideChainedObjects set (a capture without the chained layers'
    // objects) the layer draws its objects from the empty object texture.
    virtual void update(float dt, const engine::Mat4* viewTransform, const ObjectList* objects,
                        bool hideChainedObjects);

    // The is-render flags from the objects and the flag (see update).
    void updateIsRenderTile(const ObjectList* objects, bool flag);
    void updateIsRenderObj(const ObjectList* objects, bool flag);
    void updateIsRenderPlayer(const ObjectList* objects, bool flag);
    // Whether a scene layer draws in separate passes outside a capture:
    // tiles or objects under the masks and silhouettes of the objects drawn
    // before it (renderList), or players of its own objects drawn through
    // their canvases.
    static bool needsSeparatePasses(const ObjectList* renderList, const ObjectList* layerObjects);

    const RenderTextureList& getRenderTextureList() const { return _renderTextureList; }
    void setRenderTextureList(RenderTextureList list) { _renderTextureList = std::move(list); }
    const ShaderList& getShaderList() const { return _shaderList; }
    void setShaderList(ShaderList list) { _shaderList = std::move(list); }
    engine::Node* getBaseNode() const { return _baseNode; }
    void setBaseNode(engine::Node* node) { _baseNode = node; }
    const engine::Size& getRenderTextureSize() const { return _renderTextureSize; }
    void setRenderTextureSize(const engine::Size& size) { _renderTextureSize = size; }
    EnumType getType() const { return _type; }
    void setType(EnumType type) { _type = type; }
    engine::Layer* getLayer() const { return _layer.get(); }
    void setLayer(engine::Layer* layer) { _layer = layer; }
    RenderTexture* getTileRenderTexture() const { return _tileRenderTexture.get(); }
    void setTileRenderTexture(RenderTexture* texture) { _tileRenderTexture = texture; }
    RenderTexture* getObjRenderTexture() const { return _objRenderTexture.get(); }
    void setObjRenderTexture(RenderTexture* texture) { _objRenderTexture = texture; }
    bool getIsRenderTile() const { return _isRenderTile; }
    void setIsRenderTile(bool flag) { _isRenderTile = flag; }
    bool getIsRenderObject() const { return _isRenderObject; }
    void setIsRenderObject(bool flag) { _isRenderObject = flag; }
    bool getIsRenderPlayer() const { return _isRenderPlayer; }
    void setIsRenderPlayer(bool flag) { _isRenderPlayer = flag; }

protected:
    RenderTextureCtrl() = default;
    virtual bool init(engine::Node* baseNode, const engine::Size& size, EnumType type);

    // What a screen chain's pass 0 draws as the scene content, in order.
    virtual std::vector<engine::Node*> getSceneContentNodes() const;
    // The game's current layer and the scene's menu layers (the one with
    // the top-most id last, apart).
    virtual engine::Node* getCurrentLayerNode() const;
    virtual std::vector<engine::Node*> getMenuLayerNodes(engine::Node** topMostMenuLayer) const;
    // The view matrix of the scene camera's menu camera (identity without).
    virtual engine::Mat4 getMenuViewMatrix() const;
    // The top-most chain without menus, which the with-menu chain draws
    // instead of the scene content.
    virtual RenderTextureCtrl* getTopMostWithoutMenu() const;

private:
    // Where the chain's sprites go after a draw, from the view transform and
    // the camera.
    struct Placement {
        engine::Mat4 transform;
        engine::Vec3 position;
        engine::Vec3 rotation;
        engine::Vec2 scale{1.0f, 1.0f};
    };
    Placement placementFor(const engine::Mat4* viewTransform, engine::Camera* camera) const;
    static void place(RenderTexture* texture, const Placement& placement);
    engine::Node* passParent() const;
    void hideAllSprites();
    // Passes after the first, each drawing the sprite of the one before.
    void drawLaterPasses(float dt, const Placement& placement);
    void drawFirstPassOf(float dt, const std::vector<engine::Node*>& nodes, const Placement& placement);
    void updateWithMenu(float dt, const engine::Mat4* viewTransform, engine::Camera* camera, bool withContent,
                        bool withMenus);
    void updateImageFilter(RenderTexture* pass, const Placement& placement) const;
    static bool anyMaskSilhouette(const ObjectList* objects, int bit);
    static bool anyCanvasPlayer(const ObjectList* objects);
    // The tile or object picture, made on first use; null when the budget
    // refuses it (what it holds is then drawn straight).
    RenderTexture* extraTexture(engine::RefPtr<RenderTexture>& slot);
    static void drawMasksAndSilhouettes(const ObjectList* objects, const engine::Mat4& transform, int bit);
    void drawIntoExtraTexture(RenderTexture* texture, const std::vector<engine::Node*>& nodes,
                              const ObjectList* objects, int bit, const Placement& placement) const;

    RenderTextureList _renderTextureList;
    ShaderList _shaderList;
    // The owner, which holds the chain (a back-pointer).
    engine::Node* _baseNode = nullptr;
    engine::Size _renderTextureSize;
    engine::Color4F _clearColor{0.0f, 0.0f, 0.0f, 0.0f};
    EnumType _type = EnumType::Generic;
    engine::RefPtr<engine::Layer> _layer;
    engine::RefPtr<RenderTexture> _tileRenderTexture;
    engine::RefPtr<RenderTexture> _objRenderTexture;
    bool _isRenderTile = false;
    bool _isRenderObject = false;
    bool _isRenderPlayer = false;
};

}  // namespace zerv
