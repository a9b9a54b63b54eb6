/*
 * Shows a clipped picture, first through its clipping node and, after a successful bake, through a
 * render texture holding the same drawing. init makes the clipping node a child, onEnter calls
 * bake until it has succeeded once, and bake moves the node into the texture and puts the texture
 * in its place. The share taken from the budget is kept in _share beside the texture.
 */
#include "scene/PhysicsPicture.h"

#include <utility>

#include "engine/base/Mat4.h"
#include "engine/core/Director.h"
#include "engine/render/GL.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "scene/Scene.h"

namespace zerv {

engine::RefPtr<PhysicsPicture> PhysicsPicture::create(engine::ClippingNode* clip, const engine::Size& size,
                                                      std::string what) {
    engine::RefPtr<PhysicsPicture> picture(new PhysicsPicture());
    return picture->init(clip, size, std::move(what)) ? picture : nullptr;
}

bool PhysicsPicture::init(engine::ClippingNode* clip, const engine::Size& size, std::string what) {
    if (!engine::Node::init() || !clip) return false;
    _clip = clip;
    _size = size;
    _what = std::move(what);
    // Drawn straight until it shows in a scene.
    addChild(clip);
    return true;
}

// Truncates the size as bake does, so the bytes counted match the texture made.
int64_t PhysicsPicture::bytesOf(const engine::Size& size) {
    return engine::RenderTexture::bytesOf(static_cast<int>(size.width), static_cast<int>(size.height), true);
}

void PhysicsPicture::onEnter() {
    engine::Node::onEnter();
    if (!_baked) bake();
}

void PhysicsPicture::bake() {
    const int w = static_cast<int>(_size.width);
    const int h = static_cast<int>(_size.height);
    const int64_t bytes = bytesOf(_size);
    SceneBudget* budget = Scene::budgetShownIn(this);
    SceneBudget::Share share;
    engine::RefPtr<engine::RenderTexture> baked;
    // The size is tested first, so no room is asked for a texture that could not be made. If
    // creation fails, the local share ends with this call and the clipping node stays the child.
    if (engine::Image::isSizeAcceptable(w, h) && SceneBudget::lateTextureFits(budget, bytes, share))
        baked = engine::RenderTexture::create(w, h, engine::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
    if (!baked) {
        if (budget) budget->tellDrawnStraight(SceneBudget::LateTexture::PhysicsPicture, _what, bytes);
        return;
    }
    _share = std::move(share);
    _baked = baked;
    if (engine::Texture2D* texture = baked->getSprite()->getTexture()) texture->setAliasTexParameters();
    // Kept with the texture until the queued drawing has run; the texture
    // shows only its own sprite.
    const engine::RefPtr<engine::ClippingNode> clip = _clip;
    removeChild(clip.get(), false);
    clip->setPosition(engine::Vec2::ZERO);
    baked->addChild(clip.get());
    // Cleared to transparent, so what the cut leaves out lets the background through. The visit
    // must stand between begin and end to land in the texture.
    baked->beginWithClear(0.0f, 0.0f, 0.0f, 0.0f);
    if (engine::Renderer* renderer = engine::Director::getInstance()->getRenderer())
        clip->visit(renderer, engine::Mat4::IDENTITY, 0);
    baked->end();
    // The sprite stands at the middle of the texture's node.
    baked->setPosition(_size.width * 0.5f, _size.height * 0.5f);
    addChild(baked.get());
}

}  // namespace zerv
