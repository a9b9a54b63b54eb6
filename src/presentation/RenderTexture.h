#pragma once

#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"
#include "engine/render/RenderTexture.h"
#include "presentation/Shader.h"

namespace zerv {

// One pass of a render chain: an engine render texture with a shader slot
// and a list of further render textures drawn into it after its node. Its
// sprite (anchor 0, nearest-neighbour filtering, premultiplied-alpha blend)
// shows the picture; the node stands at (0, 0) with anchor (0, 0).
class RenderTexture : public engine::RenderTexture {
public:
    using RenderTextureList = std::vector<engine::RefPtr<RenderTexture>>;

    // Null when the engine refuses the size or format.
    static engine::RefPtr<RenderTexture> create(int width, int height,
                                                engine::PixelFormat format = engine::PixelFormat::RGBA8888,
                                                bool depthStencil = false);
    bool initWithWidthAndHeight(int width, int height, engine::PixelFormat format,
                                GLuint depthStencilFormat = 0) override;

    ~RenderTexture() override;

    // The size of, and the sprite that shows, the picture.
    const engine::Size& getContentSize() const override;
    engine::Node* getRenderTextureNode() const;

    const RenderTextureList& getRenderTextureList() const { return _renderTextureList; }
    void addRenderTexture(RenderTexture* texture);
    void removeRenderTexture(RenderTexture* texture);
    void removeAllRenderTexture() { _renderTextureList.clear(); }

    // A shader of the kind sized to the sprite, given to this node and its
    // direct children and moving to value over seconds; it becomes this
    // pass's shader and stays ignored (reads 0) until its owner clears the
    // flag.
    Shader* addShader(Shader::ShaderKind kind, float value, float seconds);

    // The nearest ancestor that is a layer, or null.
    engine::Layer* getLayer() const;

    // Draws the pass: node (when given) under the view transform, then the
    // nested render textures, into the texture under the current
    // projection; then updates the shader.
    void update(float dt, engine::Node* node, const engine::Mat4& viewTransform);
    // Draws the children and the nested render textures under the
    // director's model-view matrix with the clear colour, then updates the
    // shader.
    void update(float dt) override;

    // Drops the shader.
    void reset() { _shader = nullptr; }
    void pauseShader();
    void resumeShader();

    virtual bool getIgnoredLayerPosition() const { return _ignoredLayerPosition; }
    virtual void setIgnoredLayerPosition(bool ignored) { _ignoredLayerPosition = ignored; }
    virtual Shader* getShader() const { return _shader.get(); }
    virtual void setShader(Shader* shader) { _shader = shader; }

    // Pass drawing helpers shared with the chains: begin with the clear
    // colour under the current projection (sprite hidden), and the end that
    // shows the sprite again.
    void beginPass();
    void endPass();
    // Shows node, visits it with the renderer under transform and flags,
    // hides it again.
    static void drawNode(engine::Node* node, const engine::Mat4& transform, uint32_t flags);

protected:
    RenderTexture() = default;

private:
    RenderTextureList _renderTextureList;
    bool _ignoredLayerPosition = false;
    engine::RefPtr<Shader> _shader;
};

}  // namespace zerv
