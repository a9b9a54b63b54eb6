#pragma once

#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"
#include "engine/render/RenderTexture.h"
#include "presentation/Shader.h"

namespace engine {
class Camera;
}

// Renders its owner node (a scene layer, the background or the top-most
// node) into a chain of render textures, one pass per shader; the last
// render texture holds the finished picture whose sprite is drawn.
//
// Not built yet: the controller keeps the list of its render textures, which
// the scene and the layer base add to and take off the shown layer. An
// object's player makes one for its shaders: the controller keeps those
// shaders and moves their intensities, but draws nothing (the target is
// drawn where it hangs, without passes).
class RenderTextureCtrl : public engine::Node {
public:
    static engine::RefPtr<RenderTextureCtrl> create();
    // A controller for target with square passes of size; type 0 is an
    // object's player.
    static engine::RefPtr<RenderTextureCtrl> create(engine::Node* target, const engine::Size& size, int type,
                                                    bool spriteStudio);

    // Adds a pass with a shader of that kind at the value; returns it.
    zerv::Shader* addShader(zerv::Shader::ShaderKind kind, const engine::Size& size, float value, float seconds);
    // The first shader of that kind, or null.
    zerv::Shader* getShader(zerv::Shader::ShaderKind kind) const;
    void removeShader(zerv::Shader* shader);
    const engine::Size& getRenderTextureSize() const { return _renderTextureSize; }
    // Draws the target through the passes with the transform (no camera for
    // a player); here it moves the shaders' intensities.
    using engine::Node::update;
    virtual void update(float dt, engine::Mat4* transform, engine::Camera* camera);

    // The render textures in pass order (the first one is the one the layer
    // base shows).
    const std::vector<engine::RefPtr<engine::RenderTexture>>& getRenderTextureList() const {
        return _renderTextureList;
    }
    void setRenderTextureList(std::vector<engine::RefPtr<engine::RenderTexture>> list) {
        _renderTextureList = std::move(list);
    }
    // The first render texture, or null.
    engine::RenderTexture* getFirstRenderTexture() const;

    // Stop and restart the shader timers (while the scene waits).
    virtual void pauseShader();
    virtual void resumeShader();

protected:
    RenderTextureCtrl() = default;

private:
    std::vector<engine::RefPtr<engine::RenderTexture>> _renderTextureList;
    std::vector<engine::RefPtr<zerv::Shader>> _shaderList;
    engine::Node* _target = nullptr;  // not retained: the owner keeps it
    engine::Size _renderTextureSize;
};
