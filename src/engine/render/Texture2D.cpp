/*
 * Keeps a texture's pixels in memory until a GL context can take them, then normally holds only
 * the GL name. The init functions check their input, drop the old name, set up the new state and
 * try an upload; getName tries again at each use. ensureUploaded does the GL work, and isUploaded
 * tells whether _name can be used: it must be non-zero and its _generation must match the current
 * context's. After a context is lost, a texture can be made again only if _pixels was kept or if
 * it is a render target, which needs none.
 */
#include "engine/render/Texture2D.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLContext.h"
#include "engine/render/Image.h"

namespace engine {
namespace {

// One pixel format in GL terms: how the GPU stores it, how the bytes handed over are laid out, and
// which stored channel a shader reads as r, g, b and a.
struct GLFormat {
    GLint internalFormat;
    GLenum format;
    GLint swizzle[4];
};

GLFormat glFormatOf(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGB888:
            return {GL_RGB8, GL_RGB, {GL_RED, GL_GREEN, GL_BLUE, GL_ONE}};
        // Sampled like the classic alpha, luminance and luminance-alpha formats.
        case PixelFormat::A8:
            // The one stored byte lands in red and the swizzle moves it: a byte of 255 samples as
            // (0, 0, 0, 1) here and as (1, 1, 1, 1) for I8.
            return {GL_R8, GL_RED, {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED}};
        case PixelFormat::I8:
            return {GL_R8, GL_RED, {GL_RED, GL_RED, GL_RED, GL_ONE}};
        case PixelFormat::AI88:
            return {GL_RG8, GL_RG, {GL_RED, GL_RED, GL_RED, GL_GREEN}};
        default:
            return {GL_RGBA8, GL_RGBA, {GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA}};
    }
}

}  // namespace

RefPtr<Texture2D> Texture2D::createWithImage(Image* image) {
    RefPtr<Texture2D> texture(new Texture2D());
    if (!texture->initWithImage(image)) return nullptr;
    return texture;
}

RefPtr<Texture2D> Texture2D::createWithData(const void* data, size_t dataLen, PixelFormat format,
                                            int pixelsWide, int pixelsHigh, const Size& contentSize) {
    RefPtr<Texture2D> texture(new Texture2D());
    if (!texture->initWithData(data, dataLen, format, pixelsWide, pixelsHigh, contentSize)) return nullptr;
    return texture;
}

Texture2D::~Texture2D() {
    releaseName();
}

void Texture2D::releaseName() {
    // A name from an earlier context must not be deleted: the new context may have given the same
    // number to another texture.
    if (_name && GLContext::isActive() && _generation == GLContext::generation())
        GLContext::deleteTexture(_name);
    _name = 0;
}

void Texture2D::uploadNowWhenPossible() {
    // Textures made on the loader thread or before the window wait for
    // their first use on the context's thread.
    if (GLContext::isContextThread()) ensureUploaded();
}

bool Texture2D::initWithImage(Image* image) {
    if (!image || !image->getData() || image->getDataLen() == 0) {
        Log::warning("Texture2D: no image to make a texture from");
        return false;
    }
    if (!initWithData(image->getData(), image->getDataLen(), image->getRenderFormat(), image->getWidth(),
                      image->getHeight(), Size(float(image->getWidth()), float(image->getHeight()))))
        return false;
    // Set after initWithData, which resets the flag to false.
    _premultiplied = image->hasPremultipliedAlpha();
    return true;
}

bool Texture2D::initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide,
                             int pixelsHigh, const Size& contentSize) {
    const int bpp = bytesPerPixel(format);
    if (!data || bpp == 0 || !Image::isSizeAcceptable(pixelsWide, pixelsHigh)) {
        Log::warning("Texture2D: refused data of %dx%d", pixelsWide, pixelsHigh);
        return false;
    }
    // Widened before multiplying so the product is not computed in int. A 2x2 RGBA8888 picture
    // needs 2 * 2 * 4 = 16 bytes; bytes beyond the needed ones are ignored.
    const size_t needed = size_t(pixelsWide) * size_t(pixelsHigh) * size_t(bpp);
    if (dataLen < needed) {
        Log::warning("Texture2D: %zu bytes given for %dx%d pixels (%zu needed)", dataLen, pixelsWide,
                     pixelsHigh, needed);
        return false;
    }
    // Comes after the checks, so refused data leaves the old texture as it was. The name must go
    // before the upload, or isUploaded would still be true and the new pixels would stay in
    // memory.
    releaseName();
    const auto* bytes = static_cast<const unsigned char*>(data);
    _pixels.assign(bytes, bytes + needed);
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _contentSize = contentSize;
    _pixelFormat = format;
    _premultiplied = false;
    _renderTarget = false;
    _lostWarned = false;
    uploadNowWhenPossible();
    return true;
}

bool Texture2D::initAsRenderTarget(int pixelsWide, int pixelsHigh, PixelFormat format) {
    if (bytesPerPixel(format) == 0 || !Image::isSizeAcceptable(pixelsWide, pixelsHigh)) {
        Log::warning("Texture2D: refused render target of %dx%d", pixelsWide, pixelsHigh);
        return false;
    }
    releaseName();
    // A render target has no pixels to keep: ensureUploaded passes null and GL only sets the
    // storage aside. After a context change the storage is made anew, without what was drawn
    // before.
    _pixels.clear();
    _pixelsWide = pixelsWide;
    _pixelsHigh = pixelsHigh;
    _contentSize = Size(float(pixelsWide), float(pixelsHigh));
    _pixelFormat = format;
    _premultiplied = true;
    _renderTarget = true;
    _lostWarned = false;
    uploadNowWhenPossible();
    return true;
}

bool Texture2D::updateWithData(const void* data, int offsetX, int offsetY, int width, int height) {
    const int bpp = bytesPerPixel(_pixelFormat);
    if (!data || bpp == 0 || width <= 0 || height <= 0 || offsetX < 0 || offsetY < 0 ||
        offsetX + width > _pixelsWide || offsetY + height > _pixelsHigh)
        return false;
    if (isUploaded()) {
        const GLFormat f = glFormatOf(_pixelFormat);
        GLContext::bindTexture2D(0, _name);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, offsetX, offsetY, width, height, f.format, GL_UNSIGNED_BYTE, data);
        return true;
    }
    if (_pixels.empty()) {
        if (_renderTarget || _name) return false;  // the pixels were lost with an old context
        _pixels.assign(size_t(_pixelsWide) * _pixelsHigh * bpp, 0);
    }
    const auto* src = static_cast<const unsigned char*>(data);
    const size_t rowBytes = size_t(width) * bpp;
    for (int y = 0; y < height; ++y) {
        // Source rows are packed, target rows are _pixelsWide pixels apart. In an RGBA8888 texture
        // 8 pixels wide, offset (2, 3) starts at byte (3 * 8 + 2) * 4 = 104 and the next row at
        // 136.
        std::memcpy(_pixels.data() + (size_t(offsetY + y) * _pixelsWide + offsetX) * bpp, src + y * rowBytes,
                    rowBytes);
    }
    return true;
}

void Texture2D::setAliasTexParameters() {
    TexParams p = _params;
    p.minFilter = GL_NEAREST;
    p.magFilter = GL_NEAREST;
    setTexParameters(p);
}

void Texture2D::setAntiAliasTexParameters() {
    TexParams p = _params;
    p.minFilter = GL_LINEAR;
    p.magFilter = GL_LINEAR;
    setTexParameters(p);
}

void Texture2D::setTexParameters(const TexParams& params) {
    _params = params;
    _paramsDirty = true;
    if (isUploaded()) {
        GLContext::bindTexture2D(0, _name);
        applyParams();
    }
}

// Acts on whichever texture is bound, so callers bind first. A new texture needs this before it is
// drawn: GL's own default minifying filter expects mipmaps, and only level 0 is filled here.
void Texture2D::applyParams() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(_params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(_params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(_params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(_params.wrapT));
    _paramsDirty = false;
}

bool Texture2D::isUploaded() const {
    return _name != 0 && GLContext::isActive() && _generation == GLContext::generation();
}

bool Texture2D::ensureUploaded() {
    if (isUploaded()) return true;
    if (!GLContext::isActive() || _pixelFormat == PixelFormat::NONE) return false;
    if (_name && !_renderTarget && _pixels.empty()) {
        // Made in a context that is gone; its pixels went with it.
        if (!_lostWarned)
            Log::warning("Texture2D: \"%s\" was lost with an earlier GL context", _path.c_str());
        _lostWarned = true;
        return false;
    }
    const GLFormat f = glFormatOf(_pixelFormat);
    // Overwrites a name left from an earlier context without deleting it, for it means nothing in
    // this one.
    glGenTextures(1, &_name);
    _generation = GLContext::generation();
    GLContext::bindTexture2D(0, _name);
    // Rows are packed. GL's default alignment of 4 would expect a 3 pixel wide RGB888 row of 9
    // bytes to take 12.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, f.internalFormat, _pixelsWide, _pixelsHigh, 0, f.format, GL_UNSIGNED_BYTE,
                 _renderTarget ? nullptr : _pixels.data());
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, f.swizzle);
    applyParams();
    // The GPU holds the pixels from now on.
    if (!_keepPixels) {
        _pixels.clear();
        _pixels.shrink_to_fit();
    }
    return true;
}

// Ask again at each use rather than keeping the result: a new context gives the texture a new
// name.
GLuint Texture2D::getName() {
    return ensureUploaded() ? _name : 0;
}

Texture2D* Texture2D::getWhiteTexture() {
    // Never destroyed: it may outlive the last GL context at exit.
    static Texture2D* white = [] {
        auto* t = new Texture2D();
        t->retain();
        const unsigned char pixels[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                          255, 255, 255, 255, 255, 255, 255, 255};
        t->_keepPixels = true;  // before the upload, which would drop them
        t->initWithData(pixels, sizeof(pixels), PixelFormat::RGBA8888, 2, 2, Size(2, 2));
        t->_premultiplied = true;
        return t;
    }();
    return white;
}

}  // namespace engine
