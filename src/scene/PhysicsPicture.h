#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/RenderTexture.h"
#include "scene/SceneBudget.h"

namespace zerv {

// A physics part's image cut to the part's shape: a clipping node whose
// content covers W x H from the node's origin. It is drawn once into a
// render texture that the part shows from then on, made when the part first
// shows in a scene: within the room its scene's plan leaves what is drawn
// after it. Past that room (or when no texture of that size can be made)
// the clipping node is drawn straight every frame instead, which cuts the
// image to the shape only where the picture drawn into has a stencil buffer;
// that is told once a scene. Either way the image shows.
class PhysicsPicture : public engine::Node {
public:
    // what names the picture in the line (its part's id and kind).
    static engine::RefPtr<PhysicsPicture> create(engine::ClippingNode* clip, const engine::Size& size,
                                                 std::string what);

    void onEnter() override;

    // The render texture the image was drawn into; null while it is drawn
    // straight.
    engine::RenderTexture* getBaked() const { return _baked.get(); }
    engine::ClippingNode* getClip() const { return _clip.get(); }
    // What a picture of that size takes in the render textures' budget (a
    // depth-stencil buffer for the cut).
    static int64_t bytesOf(const engine::Size& size);

protected:
    PhysicsPicture() = default;

private:
    bool init(engine::ClippingNode* clip, const engine::Size& size, std::string what);
    // Draws the clipping node into a render texture when the budget of the
    // scene shown in has room, else keeps it drawn straight (told).
    void bake();

    engine::RefPtr<engine::ClippingNode> _clip;
    engine::RefPtr<engine::RenderTexture> _baked;
    engine::Size _size;
    std::string _what;
    SceneBudget::Share _share;
};

}  // namespace zerv
