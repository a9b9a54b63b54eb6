/*
 * Draws nodes and other render textures into a texture, and can run a shader on it. The update
 * that takes a node draws it between beginPass and endPass; the plain update draws the texture's
 * own children instead. Both then visit the listed textures, close the pass and advance the
 * shader. beginPass and endPass must come in pairs, because the second undoes the sprite
 * visibility and keep-matrix setting of the first and pops the projection that its begin pushed.
 */
#include "presentation/RenderTexture.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/render/BlendFunc.h"

namespace zerv {

engine::RefPtr<RenderTexture> RenderTexture::create(int width, int height, engine::PixelFormat format,
                                                    bool depthStencil) {
    engine::RefPtr<RenderTexture> texture(new RenderTexture());
    const GLuint depthStencilFormat = depthStencil ? GL_DEPTH24_STENCIL8 : 0;
    return texture->initWithWidthAndHeight(width, height, format, depthStencilFormat) ? texture : nullptr;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, engine::PixelFormat format,
                                           GLuint depthStencilFormat) {
    if (!engine::RenderTexture::initWithWidthAndHeight(width, height, format, depthStencilFormat))
        return false;
    setPosition(0.0f, 0.0f);
    setAnchorPoint(engine::Vec2::ZERO);
    setClearColor(engine::Color4F(0.0f, 0.0f, 0.0f, 0.0f));
    if (engine::Sprite* sprite = getSprite()) {
        sprite->setAnchorPoint(engine::Vec2::ZERO);
        // Nearest sampling: texels are shown as they are, without blending between neighbours.
        if (engine::Texture2D* texture = sprite->getTexture()) texture->setAliasTexParameters();
        // What is blended onto a transparent texture ends up with its colour already multiplied by
        // alpha. White at alpha 0.5 is stored as 0.5; multiplying again when the sprite is drawn
        // would darken it to 0.25.
        sprite->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
    }
    return true;
}

RenderTexture::~RenderTexture() = default;

const engine::Size& RenderTexture::getContentSize() const {
    if (const engine::Node* node = getRenderTextureNode()) return node->getContentSize();
    return engine::RenderTexture::getContentSize();
}

engine::Node* RenderTexture::getRenderTextureNode() const {
    // Goes by position: whichever child stands first is returned, and getContentSize and addShader
    // take their size from it.
    const auto& children = getChildren();
    return children.empty() ? nullptr : children.front().get();
}

void RenderTexture::addRenderTexture(RenderTexture* texture) {
    // A texture added twice is listed and visited twice; removeRenderTexture takes out all its
    // entries at once.
    if (texture) _renderTextureList.emplace_back(texture);
}

void RenderTexture::removeRenderTexture(RenderTexture* texture) {
    std::erase_if(_renderTextureList,
                  [texture](const engine::RefPtr<RenderTexture>& entry) { return entry.get() == texture; });
}

Shader* RenderTexture::addShader(Shader::ShaderKind kind, float value, float seconds) {
    const engine::Node* sprite = getRenderTextureNode();
    const engine::Size size =
        sprite ? sprite->getContentSize() : engine::Size(getPixelsWide(), getPixelsHigh());
    engine::RefPtr<Shader> shader = Shader::createShaderKind(this, size, kind, 1);
    // Leaving here keeps the former shader in use, since _shader is replaced only once the new one
    // exists.
    if (!shader) return nullptr;
    shader->setIntensity(value, seconds);
    _shader = shader;
    return _shader.get();
}

engine::Layer* RenderTexture::getLayer() const {
    for (engine::Node* node = getParent(); node; node = node->getParent()) {
        if (auto* layer = dynamic_cast<engine::Layer*>(node)) return layer;
    }
    return nullptr;
}

void RenderTexture::drawNode(engine::Node* node, const engine::Mat4& transform, uint32_t flags) {
    if (!node) return;
    // A hidden node is skipped by visit, so it is shown just for this call. Afterwards it is
    // hidden whatever its state was before, which keeps the normal scene pass from drawing it a
    // second time.
    node->setVisible(true);
    node->visit(engine::Director::getInstance()->getRenderer(), transform, flags);
    node->setVisible(false);
}

void RenderTexture::beginPass() {
    if (engine::Sprite* sprite = getSprite()) sprite->setVisible(false);
    // The current projection is kept, narrowed so that the texture holds
    // the bottom-left corner of the design area pixel for pixel (a pass
    // smaller than the screen, as a player's, is not squeezed). The
    // narrowed projection is the one the begin records; end() restores the
    // director's.
    engine::Director* director = engine::Director::getInstance();
    const engine::Size design = director->getWinSize();
    const int width = getPixelsWide();
    const int height = getPixelsHigh();
    const bool narrow = width > 0 && height > 0 && design.width > 0.0f && design.height > 0.0f &&
                        (design.width != width || design.height != height);
    if (narrow) {
        const engine::Mat4 current = director->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        // Works in clip space, from right to left: move the left and bottom edges from -1 to 0,
        // scale, move back. With a design width of 800 and a texture 200 wide, design x 100 is at
        // -0.75, becomes 0.25, then 1, then 0: the middle of the texture, its pixel 100.
        const engine::Mat4 toTexture =
            engine::Mat4::createTranslation(-1.0f, -1.0f, 0.0f) *
            engine::Mat4::createScale(design.width / width, design.height / height, 1.0f) *
            engine::Mat4::createTranslation(1.0f, 1.0f, 0.0f);
        director->pushMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
        director->loadMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, toTexture * current);
    }
    // Has to be set before beginWithClear, so that begin keeps the projection loaded above instead
    // of setting up its own.
    setKeepMatrix(true);
    const engine::Color4F& clear = getClearColor();
    beginWithClear(clear.r, clear.g, clear.b, clear.a);
    // begin pushed a copy of the narrowed projection, which end() pops; this
    // pop takes the narrowed one off again so the stack ends as it began.
    if (narrow) director->popMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

void RenderTexture::endPass() {
    end();
    setKeepMatrix(false);
    if (engine::Sprite* sprite = getSprite()) sprite->setVisible(true);
}

void RenderTexture::update(float dt, engine::Node* node, const engine::Mat4& viewTransform) {
    beginPass();
    if (node) drawNode(node, viewTransform, engine::Node::FLAGS_TRANSFORM_DIRTY);
    engine::Renderer* renderer = engine::Director::getInstance()->getRenderer();
    // The nested textures are visited, not updated: they add the picture they hold, and their own
    // update has to be called elsewhere.
    for (const engine::RefPtr<RenderTexture>& nested : _renderTextureList)
        nested->visit(renderer, viewTransform, 0);
    endPass();
    if (_shader) _shader->update(dt);
}

void RenderTexture::update(float dt) {
    const engine::Color4F& clear = getClearColor();
    // Begins without beginPass, so the projection is not narrowed here and the sprite stays
    // visible; the loop below leaves it out instead.
    beginWithClear(clear.r, clear.g, clear.b, clear.a);
    engine::Director* director = engine::Director::getInstance();
    engine::Renderer* renderer = director->getRenderer();
    const engine::Mat4& modelView = director->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW);
    for (const engine::RefPtr<engine::Node>& child : getChildren()) {
        // The sprite shows this very texture, and drawing it now would read the texture while it
        // is being written.
        if (child.get() != getSprite()) child->visit(renderer, modelView, 0);
    }
    for (const engine::RefPtr<RenderTexture>& nested : _renderTextureList)
        nested->visit(renderer, modelView, 0);
    end();
    if (_shader) _shader->update(dt);
}

void RenderTexture::pauseShader() {
    // Pausing and resuming do nothing until addShader has succeeded once.
    if (_shader) _shader->pause();
}

void RenderTexture::resumeShader() {
    if (_shader) _shader->resume();
}

}  // namespace zerv
