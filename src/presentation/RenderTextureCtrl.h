#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/render/RenderTexture.h"

// Renders its owner node (a scene layer, the background or the top-most
// node) into a chain of render textures, one pass per shader; the last
// render texture holds the finished picture whose sprite is drawn.
//
// Not built yet: no owner makes one so far. The controller only keeps the
// list of its render textures, which the scene and the layer base add to and
// take off the shown layer; the shader timers it would pause and resume do
// not exist.
class RenderTextureCtrl : public engine::Node {
public:
    static engine::RefPtr<RenderTextureCtrl> create();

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
};
