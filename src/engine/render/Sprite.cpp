/*
 * Every way of making a sprite ends in the three-argument initWithTexture, which resets the sprite
 * and then sets program, texture, blend function and rectangle. After that the setters store their
 * value and mark the cached quad dirty; no vertices are computed until the quad is drawn or asked
 * for. At draw time the node-space quad is rebuilt if dirty, coloured, copied into world space,
 * tested against the director's projection and handed to the renderer. The cache depends on
 * _quadDirty alone, so code that changes the rectangle, offset, flips, stretch or texture must set
 * it.
 */
#include "engine/render/Sprite.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Column-major matrix times point, with the translation in m[12] to m[14]. The bottom row is not
// read and there is no division by w, so the node transform must be affine.
inline Vec3 transformPoint(const Mat4& t, const Vec3& p) {
    const float* m = t.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// False only when the world quad lies entirely outside an affine
// projection's view.
bool quadMayBeVisible(const V3F_C4B_T2F_Quad& q, const Mat4& projection) {
    const float* m = projection.m;
    // The bottom row must be 0, 0, 0, 1 for w to stay 1. With a perspective projection x and y
    // would need dividing by w before they could be compared with the view, so such quads are kept
    // untested.
    if (m[3] != 0.0f || m[7] != 0.0f || m[11] != 0.0f || m[15] != 1.0f) return true;
    // Walks the four corners as an array, which relies on tl being the quad's first member and the
    // others following it directly.
    const V3F_C4B_T2F* v = &q.tl;
    float minX = 1e30f, maxX = -1e30f, minY = 1e30f, maxY = -1e30f;
    for (int i = 0; i < 4; ++i) {
        const Vec3& p = v[i].vertices;
        const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
        const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    // Compares the quad's bounding box with the -1 to 1 view square: x from 1.2 to 1.5 is
    // rejected, x from 0.9 to 1.5 kept, and touching an edge counts as inside. A turned quad whose
    // box overlaps the view while its corners miss it is still drawn. Depth is not tested.
    return maxX >= -1.0f && minX <= 1.0f && maxY >= -1.0f && minY <= 1.0f;
}

}  // namespace

// Like the other factories, returns null when initialisation fails; the local RefPtr then lets go
// of the half-made sprite.
RefPtr<Sprite> Sprite::create() {
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->init() ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::create(const std::string& filename) {
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->initWithFile(filename) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::create(const std::string& filename, const Rect& rect) {
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->initWithFile(filename, rect) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->initWithTexture(texture) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->initWithTexture(texture, rect, rotated) ? sprite : nullptr;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    RefPtr<Sprite> sprite(new Sprite());
    return sprite->initWithSpriteFrame(frame) ? sprite : nullptr;
}

bool Sprite::init() {
    return initWithTexture(nullptr, Rect::ZERO, false);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    _flippedX = _flippedY = false;
    _unflippedOffsetFromCenter = Vec2::ZERO;
    setGLProgramState(
        GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    // setTexture returns early when given the texture already held, so clearing it first makes a
    // repeated init take the full path.
    _texture = nullptr;
    setTexture(texture);
    // Needed for a null texture: setTexture(nullptr) has just returned early, and without this
    // call the member's premultiplied default would stay.
    updateBlendFunc();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithFile(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        Log::warning("Sprite: no sprite made from \"%s\"", filename.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithFile(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) {
        Log::warning("Sprite: no sprite made from \"%s\"", filename.c_str());
        return false;
    }
    return initWithTexture(texture, rect, false);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        Log::warning("Sprite: no sprite frame given");
        return false;
    }
    // This call zeroes the trim offset and uses the trimmed size as content size, so
    // setSpriteFrame has to come after it to put in the frame's offset and original size.
    if (!initWithTexture(frame->getTexture(), frame->getRect(), frame->isRotated())) return false;
    setSpriteFrame(frame);
    return true;
}

// --- texture and rectangle
// ----------------------------------------------------------------------------------

void Sprite::setTexture(Texture2D* texture) {
    if (_texture.get() == texture) return;
    // A change of texture also picks the blend function again, so one set through setBlendFunc is
    // lost here and must be set after the texture.
    _texture = texture;
    updateBlendFunc();
    _quadDirty = true;
}

void Sprite::setTexture(const std::string& filename) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    setTexture(texture);
    _unflippedOffsetFromCenter = Vec2::ZERO;
    Rect rect;
    if (texture) rect.size = texture->getContentSize();
    setTextureRect(rect);
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    _rect = rect;
    _rectRotated = rotated;
    _originalContentSize = untrimmedSize;
    // Calls the Node version, not the override, so the stretch is worked out once, below, when
    // both the original and the content size are the new ones. The factor comes out as 1 on each
    // axis with a positive size.
    Node::setContentSize(untrimmedSize);
    updateStretchFactor();
    _quadDirty = true;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) return;
    _spriteFrame = frame;
    _unflippedOffsetFromCenter = frame->getOffset();
    // A frame on the same texture skips setTexture, so an animation within one sheet keeps a
    // custom blend function.
    if (frame->getTexture() != _texture.get()) setTexture(frame->getTexture());
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

SpriteFrame* Sprite::getSpriteFrame() const {
    // The cached frame is kept while its texture and rectangle still match the sprite's; otherwise
    // a new one is built from the current values. The sprite holds the returned frame, and a later
    // call may replace it.
    if (!_spriteFrame || _spriteFrame->getTexture() != _texture.get() || _spriteFrame->getRect() != _rect)
        _spriteFrame = SpriteFrame::createWithTexture(_texture.get(), _rect, _rectRotated,
                                                      _unflippedOffsetFromCenter, _originalContentSize);
    return _spriteFrame.get();
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == _texture.get() && frame->getRect() == _rect;
}

// --- look
// ----------------------------------------------------------------------------------------------------

void Sprite::setFlippedX(bool flipped) {
    if (_flippedX == flipped) return;
    _flippedX = flipped;
    _quadDirty = true;
}

void Sprite::setFlippedY(bool flipped) {
    if (_flippedY == flipped) return;
    _flippedY = flipped;
    _quadDirty = true;
}

void Sprite::setStretchEnabled(bool enabled) {
    if (_stretchEnabled == enabled) return;
    _stretchEnabled = enabled;
    updateStretchFactor();
}

void Sprite::setContentSize(const Size& size) {
    Node::setContentSize(size);
    updateStretchFactor();
}

void Sprite::updateStretchFactor() {
    const Size& size = getContentSize();
    if (_stretchEnabled) {
        // An original size of 100 x 50 with a content size of 200 x 50 gives (2, 1). An original
        // side of zero gives 0 instead of a division by zero, and a negative content size is
        // clamped to 0; either way the quad has no area and is not drawn.
        _stretchFactor.x = _originalContentSize.width > 0.0f
                               ? std::max(0.0f, size.width / _originalContentSize.width)
                               : 0.0f;
        _stretchFactor.y = _originalContentSize.height > 0.0f
                               ? std::max(0.0f, size.height / _originalContentSize.height)
                               : 0.0f;
    } else {
        _stretchFactor = Vec2(1.0f, 1.0f);
    }
    _quadDirty = true;
}

void Sprite::updateBlendFunc() {
    if (!_texture || !_texture->hasPremultipliedAlpha()) {
        _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        _opacityModifyRGB = false;
    } else {
        _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
        _opacityModifyRGB = true;
    }
}

void Sprite::setGLProgram(GLProgram* program) {
    if (!program) return;
    // Keeps the present state when it already uses this program, so values set on a state of the
    // sprite's own survive a repeated call.
    if (getGLProgram() == program) return;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgram(program));
}

// --- geometry
// -------------------------------------------------------------------------------------------------

void Sprite::updateQuad() const {
    // Texture coordinates: the rectangle over the texture's pixels, the first
    // row at v = 0; flips swap the edges. A rotated rectangle lies a quarter
    // turn clockwise in the texture: the picture's left edge is the
    // rectangle's top row, its bottom edge the rectangle's left column.
    const float spanX = _rectRotated ? _rect.size.height : _rect.size.width;
    // _rect.size is the upright picture's size, so a rotated frame covers height x width pixels in
    // the texture. A 30 x 10 picture at (0, 0) in a 100 x 100 texture spans u 0 to 0.1 and v 0 to
    // 0.3.
    const float spanY = _rectRotated ? _rect.size.width : _rect.size.height;
    float left = 0.0f, right = 1.0f, top = 0.0f, bottom = 1.0f;
    if (_texture) {
        const float w = static_cast<float>(_texture->getPixelsWide());
        const float h = static_cast<float>(_texture->getPixelsHigh());
        if (w > 0.0f && h > 0.0f) {
            left = _rect.origin.x / w;
            right = (_rect.origin.x + spanX) / w;
            top = _rect.origin.y / h;
            bottom = (_rect.origin.y + spanY) / h;
        }
    }
    if (_rectRotated) {
        // In a rotated frame the picture's horizontal axis runs along v, so a horizontal flip
        // swaps top and bottom, and a vertical one left and right.
        if (_flippedX) std::swap(top, bottom);
        if (_flippedY) std::swap(left, right);
        _quad.bl.texCoords = {left, top};
        _quad.br.texCoords = {left, bottom};
        _quad.tl.texCoords = {right, top};
        _quad.tr.texCoords = {right, bottom};
    } else {
        if (_flippedX) std::swap(left, right);
        if (_flippedY) std::swap(top, bottom);
        _quad.bl.texCoords = {left, bottom};
        _quad.br.texCoords = {right, bottom};
        _quad.tl.texCoords = {left, top};
        _quad.tr.texCoords = {right, top};
    }

    // Vertices: the rectangle placed in its untrimmed area, then stretched.
    Vec2 relative = _unflippedOffsetFromCenter;
    // The trim offset is measured from the centre of the untrimmed area, so it is negated to
    // mirror the picture about that centre. With width 100, a rectangle 60 wide and offset 5, the
    // quad spans x 25 to 85; flipped it spans 15 to 75.
    if (_flippedX) relative.x = -relative.x;
    if (_flippedY) relative.y = -relative.y;
    const float ox = relative.x + (_originalContentSize.width - _rect.size.width) / 2.0f;
    const float oy = relative.y + (_originalContentSize.height - _rect.size.height) / 2.0f;
    const float x1 = ox * _stretchFactor.x;
    const float y1 = oy * _stretchFactor.y;
    const float x2 = (ox + _rect.size.width) * _stretchFactor.x;
    const float y2 = (oy + _rect.size.height) * _stretchFactor.y;
    _quad.bl.vertices = {x1, y1, 0.0f};
    _quad.br.vertices = {x2, y1, 0.0f};
    _quad.tl.vertices = {x1, y2, 0.0f};
    _quad.tr.vertices = {x2, y2, 0.0f};
    _quadDirty = false;
}

void Sprite::updateQuadColors() const {
    Color4B color(_displayedColor, _displayedOpacity);
    if (_opacityModifyRGB) {
        // The product is computed as int, so it does not overflow a byte, and the division rounds
        // down: 200 at opacity 128 becomes 100. Alpha itself is left as it is.
        color.r = static_cast<uint8_t>(color.r * _displayedOpacity / 255);
        color.g = static_cast<uint8_t>(color.g * _displayedOpacity / 255);
        color.b = static_cast<uint8_t>(color.b * _displayedOpacity / 255);
    }
    _quad.bl.colors = _quad.br.colors = _quad.tl.colors = _quad.tr.colors = color;
}

const V3F_C4B_T2F_Quad& Sprite::getQuad() const {
    if (_quadDirty) updateQuad();
    // Colours are written on every call because changes of the displayed colour or opacity do not
    // set _quadDirty.
    updateQuadColors();
    return _quad;
}

void Sprite::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    addQuadCommand(renderer, transform);
}

void Sprite::addQuadCommand(Renderer* renderer, const Mat4& transform) {
    GLProgramState* state = getGLProgramState();
    if (!renderer || !state) return;
    if (_quadDirty) updateQuad();
    // A rectangle without area covers nothing.
    if (_quad.bl.vertices.x == _quad.br.vertices.x || _quad.bl.vertices.y == _quad.tl.vertices.y) return;
    updateQuadColors();
    // The transform is applied to a copy, so the node-space quad stays valid and a sprite that
    // only moves needs no updateQuad.
    V3F_C4B_T2F_Quad world = _quad;
    world.tl.vertices = transformPoint(transform, _quad.tl.vertices);
    world.bl.vertices = transformPoint(transform, _quad.bl.vertices);
    world.tr.vertices = transformPoint(transform, _quad.tr.vertices);
    world.br.vertices = transformPoint(transform, _quad.br.vertices);
    if (!quadMayBeVisible(world,
                          Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION)))
        return;
    // The corners are already in world space, so this uses the addQuad overload without a
    // transform.
    renderer->addQuad(_texture.get(), state, _blendFunc, getGlobalZOrder(), world);
}

}  // namespace engine
