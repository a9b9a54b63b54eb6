/*
 * Keeps a shared byte budget for off-screen pictures and records the passes that draw into them. A
 * pass starts in beginWithFlags, which opens a renderer group and queues onBegin, and finishes in
 * end, which queues onEnd and closes the group; the GL work happens later, when Renderer::render
 * runs those callbacks. The two callbacks share one Pass, which carries the recorded projection
 * and clear values and the renderer state to put back. The framebuffer is built by
 * ensureFramebuffer when a drawn pass or a read-back first needs it, and again for a new GL
 * context. Every begin needs its end, and passes may nest.
 */
#include "engine/render/RenderTexture.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/GLContext.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

// What all render textures take, and may take, in bytes.
struct Budget {
    // Changed by reserveBytes, hold, Hold::release and the destructor; each amount added is
    // remembered by its owner so that the same amount is taken off again.
    std::atomic<int64_t> allocated{0};
    std::atomic<int64_t> limit{RenderTexture::DEFAULT_BUDGET_BYTES};
    // Set by the first refusal that is logged, and cleared when a release leaves less than half
    // the limit taken.
    std::atomic<bool> told{false};
};

// The static is made on first use, so callers do not depend on the order in which static objects
// are constructed.
Budget& budget() {
    static Budget shared;
    return shared;
}

}  // namespace

int64_t RenderTexture::getAllocatedBytes() {
    return budget().allocated.load();
}

int64_t RenderTexture::getBudgetBytes() {
    return budget().limit.load();
}

// Only later reservations are measured against the new limit. What is already taken stays taken,
// even when it is more than the limit.
void RenderTexture::setBudgetBytes(int64_t bytes) {
    budget().limit.store(bytes);
}

// A negative side counts as 0. The product starts as int64_t so large sides do not overflow int.
// 1024 x 512 with depth-stencil is 1024 * 512 * 8 = 4194304 bytes, or 4 MiB; RGB888 is counted at
// 4 bytes a pixel as well.
int64_t RenderTexture::bytesOf(int width, int height, bool depthStencil) {
    return int64_t{std::max(width, 0)} * std::max(height, 0) * (depthStencil ? 8 : 4);
}

// Compares with what is left instead of adding to what is taken, so a huge request cannot overflow
// the sum. With a limit of 512 MiB and 500 MiB taken, exactly 12 MiB still fits.
bool RenderTexture::fits(int64_t bytes) {
    const Budget& shared = budget();
    return bytes <= shared.limit.load() - shared.allocated.load();
}

// A size of zero or less gives an empty hold, just as one that does not fit, so a caller tells
// success by getBytes() being above 0.
RenderTexture::Hold RenderTexture::hold(int64_t bytes) {
    if (bytes <= 0 || !fits(bytes)) return Hold();
    budget().allocated.fetch_add(bytes);
    return Hold(bytes);
}

// The source is left with 0 bytes, so its destructor gives nothing back and the bytes are returned
// once.
RenderTexture::Hold::Hold(Hold&& other) noexcept : _bytes(std::exchange(other._bytes, 0)) {}

// The bytes held so far go back before the new ones are taken over. Without the self check, moving
// a hold onto itself would release bytes it still stands for.
RenderTexture::Hold& RenderTexture::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        release();
        _bytes = std::exchange(other._bytes, 0);
    }
    return *this;
}

RenderTexture::Hold::~Hold() {
    release();
}

// Zeroing _bytes at the end makes a second call, or the destructor after an explicit release, do
// nothing.
void RenderTexture::Hold::release() {
    if (_bytes > 0) {
        Budget& shared = budget();
        // fetch_sub returns the total before the subtraction, hence the second minus. With a limit
        // of 512 MiB, releasing 60 of 300 MiB leaves 240, which is under 256, so the next refusal
        // is logged again.
        const int64_t left = shared.allocated.fetch_sub(_bytes) - _bytes;
        if (left < shared.limit.load() / 2) shared.told.store(false);
    }
    _bytes = 0;
}

// Replaces this texture's reservation by one for the new size, or leaves everything as it was and
// returns false.
bool RenderTexture::reserveBytes(int width, int height, bool depthStencil) {
    Budget& shared = budget();
    const int64_t bytes = bytesOf(width, height, depthStencil);
    // This texture's own bytes do not count against its new size. With a limit of 512 MiB and 500
    // taken, 100 of them by this texture, the others take 400, so a new size of 110 MiB passes.
    const int64_t others = shared.allocated.load() - _reservedBytes;
    if (!_unrefused && bytes > shared.limit.load() - others) {
        // exchange returns the earlier value, so only the refusal that turns the flag on writes
        // the message.
        if (!shared.told.exchange(true))
            Log::warning(
                "RenderTexture: a render texture of %d x %d would take all render textures past %lld MiB "
                "(%lld MiB are taken); it is not made, and others past the budget are not told until half of it is "
                "free",
                width, height, static_cast<long long>(shared.limit.load() >> 20),
                static_cast<long long>(others >> 20));
        return false;
    }
    // Adds only the difference, which is negative when the texture shrinks.
    shared.allocated.fetch_add(bytes - _reservedBytes);
    _reservedBytes = bytes;
    return true;
}

// One begin ... end: what onBegin needs and what onEnd restores.
struct RenderTexture::Pass {
    // The projection as it was at begin; by the time the pass is drawn, the director's stack holds
    // something else.
    Mat4 projection;
    // Selects which of the clear values below are used; 0 keeps what the texture holds.
    GLbitfield clearFlags = 0;
    Color4F clearColor;
    float clearDepth = 1.0f;
    int clearStencil = 0;
    // Saved by onBegin for onEnd.
    GLuint previousFramebuffer = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
    Renderer::ScissorState previousScissor;
    Renderer::StencilState previousStencil;
    Renderer::ColorMask previousColorMask;
    int previousStencilLayers = 0;
    // Whether onBegin got a framebuffer. If not, onEnd has no renderer state to put back.
    bool bound = false;
};

// Null when the size is not acceptable, the budget refuses it, or the texture or sprite cannot be
// made; the destructor then returns the bytes reserved so far.
RefPtr<RenderTexture> RenderTexture::create(int width, int height, PixelFormat format,
                                            GLuint depthStencilFormat) {
    RefPtr<RenderTexture> rt(new RenderTexture());
    return rt->initWithWidthAndHeight(width, height, format, depthStencilFormat) ? rt : nullptr;
}

RefPtr<RenderTexture> RenderTexture::createUnrefused(int width, int height, PixelFormat format,
                                                     GLuint depthStencilFormat) {
    RefPtr<RenderTexture> rt(new RenderTexture());
    // Has to be set before the init, because reserveBytes reads it there.
    rt->_unrefused = true;
    return rt->initWithWidthAndHeight(width, height, format, depthStencilFormat) ? rt : nullptr;
}

bool RenderTexture::initWithWidthAndHeight(int width, int height, PixelFormat format,
                                           GLuint depthStencilFormat) {
    if (!Node::init()) return false;
    if (format != PixelFormat::RGBA8888 && format != PixelFormat::RGB888) {
        Log::warning("RenderTexture: pixel format not drawable; using RGBA8888");
        format = PixelFormat::RGBA8888;
    }
    if (!Image::isSizeAcceptable(width, height)) {
        Log::warning("RenderTexture: no texture of %dx%d", width, height);
        return false;
    }
    // Reserved before the texture is made, so a refused size never allocates one.
    if (!reserveBytes(width, height, depthStencilFormat != 0)) return false;
    RefPtr<Texture2D> texture = Texture2D::create();
    if (!texture->initAsRenderTarget(width, height, format)) {
        Log::warning("RenderTexture: no texture of %dx%d", width, height);
        return false;
    }
    // The old framebuffer has the old texture attached. If its name stayed, ensureFramebuffer
    // would return early and passes would go on drawing into the replaced texture.
    releaseFramebuffer();
    _width = width;
    _height = height;
    _format = format;
    _depthStencil = depthStencilFormat != 0;
    _texture = texture;
    RefPtr<Sprite> sprite = Sprite::createWithTexture(texture.get());
    if (!sprite) return false;
    sprite->setFlippedY(true);
    // The sprite blends the texture as premultiplied colour, so the opacity has to scale its RGB
    // too, which the next call turns on.
    sprite->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    sprite->setOpacityModifyRGB(true);
    setSprite(sprite.get());
    return true;
}

// Queued callbacks hold a reference to the texture, so this does not run while one of its passes
// waits to be drawn.
RenderTexture::~RenderTexture() {
    releaseFramebuffer();
    Budget& shared = budget();
    const int64_t left = shared.allocated.fetch_sub(_reservedBytes) - _reservedBytes;
    // Told again once most of it has been given back.
    if (left < shared.limit.load() / 2) shared.told.store(false);
}

// The same sprite again changes nothing. Null removes the current sprite, after which visit draws
// nothing.
void RenderTexture::setSprite(Sprite* sprite) {
    if (_sprite.get() == sprite) return;
    if (_sprite) removeChild(_sprite.get(), true);
    _sprite = sprite;
    if (sprite) {
        addChild(sprite);
        // The first child, whatever was added before.
        auto& children = getChildren();
        auto it = std::find_if(children.begin(), children.end(),
                               [sprite](const RefPtr<Node>& n) { return n.get() == sprite; });
        // Moves the sprite to the front and keeps the order of the rest: a, b, sprite becomes
        // sprite, a, b.
        if (it != children.end()) std::rotate(children.begin(), it, it + 1);
    }
}

// GL names mean something only in the context that made them. After a context change the same
// numbers may belong to other objects, so they are forgotten, not deleted.
void RenderTexture::releaseFramebuffer() {
    if (GLContext::isActive() && _glGeneration == GLContext::generation()) {
        if (_fbo) glDeleteFramebuffers(1, &_fbo);
        if (_depthStencilBuffer) glDeleteRenderbuffers(1, &_depthStencilBuffer);
    }
    _fbo = 0;
    _depthStencilBuffer = 0;
}

// Returns true at once when the framebuffer belongs to the current context. Otherwise it builds
// one, and on failure leaves both names at 0, so the next call tries again.
bool RenderTexture::ensureFramebuffer() {
    if (!GLContext::isActive() || !_texture) return false;
    if (_fbo && _glGeneration == GLContext::generation()) return true;
    _fbo = 0;
    _depthStencilBuffer = 0;
    // Fetched before any framebuffer work, since getName may upload the texture and bind it on the
    // way.
    const GLuint textureName = _texture->getName();
    if (!textureName) return false;
    _glGeneration = GLContext::generation();
    Renderer* renderer = Renderer::getInstance();
    const GLuint previous = renderer->getFramebuffer();
    glGenFramebuffers(1, &_fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, textureName, 0);
    if (_depthStencil) {
        glGenRenderbuffers(1, &_depthStencilBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, _depthStencilBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, _width, _height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  _depthStencilBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    // The status describes the framebuffer bound now, so it is read before the previous one is
    // bound again.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("RenderTexture: framebuffer of %dx%d is incomplete (0x%x)", _width, _height, status);
        releaseFramebuffer();
        return false;
    }
    // A new texture starts cleared, not with whatever memory held: all of
    // it, whatever clipping or masks are in force.
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xff);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | (_depthStencil ? GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT : 0));
    // The calls above bypassed the renderer's tracking. This rebinds the framebuffer it has on
    // record and rewrites its masks, scissor and other state.
    renderer->restoreState();
    return true;
}

// --- begin / end (recording) ------------------------------------------------------------------------------

void RenderTexture::begin() {
    beginWithFlags(0, Color4F(), 1.0f, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    beginWithFlags(GL_COLOR_BUFFER_BIT, Color4F(r, g, b, a), 1.0f, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue) {
    beginWithFlags(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, Color4F(r, g, b, a), depthValue, 0);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue) {
    beginWithFlags(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, Color4F(r, g, b, a),
                   depthValue, stencilValue);
}

// Each begin variant ends up here. The projection pushed now serves code that reads the director's
// matrix while recording, and end pops it.
void RenderTexture::beginWithFlags(GLbitfield flags, const Color4F& color, float depthValue,
                                   int stencilValue) {
    Director* director = Director::getInstance();
    Renderer* renderer = Renderer::getInstance();
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (!_keepMatrix) {
        // On a 256 x 128 texture the point (128, 64) lands in the middle.
        director->loadMatrix(
            MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION,
            Mat4::createOrthographicOffCenter(0.0f, static_cast<float>(_width), 0.0f,
                                              static_cast<float>(_height), -1024.0f, 1024.0f));
    }
    // Shared by the onBegin and onEnd callbacks, so whichever goes last frees it.
    auto pass = std::make_shared<Pass>();
    pass->projection = director->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    pass->clearFlags = flags;
    pass->clearColor = color;
    pass->clearDepth = depthValue;
    pass->clearStencil = stencilValue;
    _open.push_back(pass);

    // Forget groups of earlier flushes.
    const uint64_t flush = renderer->getFlushCount();
    _groups.erase(
        std::remove_if(_groups.begin(), _groups.end(), [flush](const auto& g) { return g.second != flush; }),
        _groups.end());
    // The ends are pinned so that sorting by global Z inside the group cannot move a draw before
    // onBegin or after onEnd.
    const int queue = renderer->pushGroup(getGlobalZOrder(), true);
    _groups.emplace_back(queue, flush);
    RefPtr<RenderTexture> self(this);
    // Must be the first command after pushGroup, as only the first and last commands are pinned.
    renderer->addCustomCommand(getGlobalZOrder(), [self, pass] { self->onBegin(*pass); });
}

// Closes the innermost open pass. Without one it touches neither the group nor the matrix stack.
void RenderTexture::end() {
    if (_open.empty()) {
        Log::warning("RenderTexture: end() without begin()");
        return;
    }
    std::shared_ptr<Pass> pass = _open.back();
    _open.pop_back();
    Renderer* renderer = Renderer::getInstance();
    RefPtr<RenderTexture> self(this);
    // Queued before popGroup, so it becomes the last command of this group and not one of the
    // parent's.
    renderer->addCustomCommand(getGlobalZOrder(), [self, pass] { self->onEnd(*pass); });
    renderer->popGroup();
    Director::getInstance()->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

// Colour is left alone. On a texture without a depth-stencil buffer onBegin drops the depth flag,
// so nothing is cleared.
void RenderTexture::clearDepth(float depthValue) {
    beginWithFlags(GL_DEPTH_BUFFER_BIT, Color4F(), depthValue, 0);
    end();
}

void RenderTexture::clearStencil(int stencilValue) {
    beginWithFlags(GL_STENCIL_BUFFER_BIT, Color4F(), 1.0f, stencilValue);
    end();
}

// A begin that was not recorded left the id -1 here, which clearGroup ignores.
void RenderTexture::removeAllCommand() {
    Renderer* renderer = Renderer::getInstance();
    for (const auto& [queue, flush] : _groups) renderer->clearGroup(queue, flush);
    _groups.clear();
}

// --- begin / end (drawing) --------------------------------------------------------------------------------

void RenderTexture::onBegin(Pass& pass) {
    Renderer* renderer = Renderer::getInstance();
    Director* director = Director::getInstance();
    // Saved before ensureFramebuffer and the setters below, which change this state.
    pass.previousFramebuffer = renderer->getFramebuffer();
    std::copy(renderer->getViewport(), renderer->getViewport() + 4, pass.previousViewport);
    pass.previousScissor = renderer->getScissor();
    pass.previousStencil = renderer->getStencil();
    pass.previousColorMask = renderer->getColorMask();
    pass.previousStencilLayers = renderer->getStencilLayers();
    // Pushed even when no framebuffer can be bound, because onEnd pops in either case. drawBatch
    // takes its projection from this stack.
    director->pushMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    director->loadMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION, pass.projection);
    pass.bound = ensureFramebuffer();
    if (!pass.bound) return;
    renderer->bindFramebuffer(_fbo);
    renderer->setViewport(0, 0, _width, _height);
    // Clipping and masks around the pass belong to the other target.
    renderer->setScissor({});
    renderer->setStencil({});
    renderer->setColorMask({});
    renderer->setStencilLayers(0);
    GLbitfield flags = pass.clearFlags;
    // Without a depth-stencil buffer only the colour bit may survive.
    if (!_depthStencil) flags &= GL_COLOR_BUFFER_BIT;
    if (flags) {
        // The masks are at their defaults (everything written) here; the
        // depth mask is the one value left to open.
        glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
        if (flags & GL_DEPTH_BUFFER_BIT) {
            glDepthMask(GL_TRUE);
            glClearDepth(pass.clearDepth);
        }
        if (flags & GL_STENCIL_BUFFER_BIT) glClearStencil(pass.clearStencil);
        glClear(flags);
        // The renderer writes its depth mask back after this command.
    }
}

void RenderTexture::onEnd(Pass& pass) {
    Renderer* renderer = Renderer::getInstance();
    Director::getInstance()->popMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    if (!pass.bound) return;
    renderer->bindFramebuffer(pass.previousFramebuffer);
    renderer->setViewport(pass.previousViewport[0], pass.previousViewport[1], pass.previousViewport[2],
                          pass.previousViewport[3]);
    renderer->setScissor(pass.previousScissor);
    renderer->setStencil(pass.previousStencil);
    renderer->setColorMask(pass.previousColorMask);
    renderer->setStencilLayers(pass.previousStencilLayers);
}

// --- read-back and drawing
// ----------------------------------------------------------------------------------

RefPtr<Image> RenderTexture::newImage(bool flipImage) {
    if (!GLContext::isActive()) {
        Log::warning("RenderTexture: no GL context to read pixels from");
        return nullptr;
    }
    Renderer* renderer = Renderer::getInstance();
    // Queue 0 is the root, so no group is open and the pending commands can be flushed. Inside a
    // group nothing is flushed and the texture is read as it stands.
    if (renderer->currentQueue() == 0) renderer->render();
    if (!ensureFramebuffer()) return nullptr;
    // Four bytes a pixel whatever the texture's format, since the read asks for RGBA. The size_t
    // keeps the product out of int.
    std::vector<unsigned char> pixels(size_t(_width) * _height * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, _fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, _width, _height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The read used a raw bind, so the framebuffer the renderer has on record is bound again.
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->getFramebuffer());
    RefPtr<Image> image = Image::create();
    if (!image->initWithRawData(pixels.data(), pixels.size(), _width, _height, 8, true)) return nullptr;
    if (flipImage) image->flipVertical();
    return image;
}

void RenderTexture::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Returns before the dirty flags are reset, so a change made while hidden still reaches the
    // sprite at the next visible visit.
    if (!_visible) return;
    uint32_t flags = parentFlags;
    if (_transformUpdated) flags |= FLAGS_TRANSFORM_DIRTY;
    if (_contentSizeDirty) flags |= FLAGS_CONTENT_SIZE_DIRTY;
    _modelViewTransform = parentTransform * getNodeToParentTransform();
    _transformUpdated = false;
    _contentSizeDirty = false;
    // Only the sprite shows; other children are drawn into the texture by
    // whoever owns them.
    if (_sprite) _sprite->visit(renderer, _modelViewTransform, flags);
}

}  // namespace engine
