#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/render/GL.h"
#include "engine/render/PixelFormat.h"

namespace engine {

class Image;

// A 2D texture. Made while a GL context is current (on its thread), it is
// uploaded at once and keeps no copy of its pixels. Made without one (logic
// tests, no window yet), it keeps the pixels until the first use with a
// context uploads them (getName), so textures can be made and measured
// without a window. Pixel rows start at the top of the picture.
class Texture2D : public Ref {
public:
    using PixelFormat = engine::PixelFormat;

    struct TexParams {
        GLenum minFilter = GL_LINEAR;
        GLenum magFilter = GL_LINEAR;
        GLenum wrapS = GL_CLAMP_TO_EDGE;
        GLenum wrapT = GL_CLAMP_TO_EDGE;
    };

    // Empty texture; give it pixels with one of the init functions.
    static RefPtr<Texture2D> create() { return RefPtr<Texture2D>(new Texture2D()); }
    static RefPtr<Texture2D> createWithImage(Image* image);
    static RefPtr<Texture2D> createWithData(const void* data, size_t dataLen, PixelFormat format,
                                            int pixelsWide, int pixelsHigh, const Size& contentSize);

    ~Texture2D() override;

    // Takes the image's pixels (premultiplied when the image is).
    bool initWithImage(Image* image);
    // Raw pixels of the format; dataLen must cover pixelsWide x pixelsHigh.
    // The content size is the size in points the texture stands for. Data
    // given this way counts as not premultiplied (setPremultipliedAlpha).
    bool initWithData(const void* data, size_t dataLen, PixelFormat format, int pixelsWide, int pixelsHigh,
                      const Size& contentSize);
    // Replaces a region (pixels of the texture's format, rows from the top).
    bool updateWithData(const void* data, int offsetX, int offsetY, int width, int height);

    // Nearest-neighbour / linear sampling; other parameters.
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    void setTexParameters(const TexParams& params);
    const TexParams& getTexParameters() const { return _params; }

    // The GL name, made and filled now when a context is current; 0 without
    // a context or pixels.
    GLuint getName();
    // True once the pixels are on the GPU in the current context.
    bool isUploaded() const;

    int getPixelsWide() const { return _pixelsWide; }
    int getPixelsHigh() const { return _pixelsHigh; }
    const Size& getContentSize() const { return _contentSize; }
    Size getContentSizeInPixels() const { return Size(float(_pixelsWide), float(_pixelsHigh)); }
    PixelFormat getPixelFormat() const { return _pixelFormat; }
    bool hasPremultipliedAlpha() const { return _premultiplied; }
    void setPremultipliedAlpha(bool premultiplied) { _premultiplied = premultiplied; }
    float getMaxS() const { return 1.0f; }
    float getMaxT() const { return 1.0f; }

    // The key the texture cache keeps it under ("" when not cached).
    const std::string& getPath() const { return _path; }
    void setPath(const std::string& path) { _path = path; }

    // A render target: an RGBA8888 texture of that size whose pixels are made
    // by GL (RenderTexture). Rows start at the bottom.
    bool initAsRenderTarget(int pixelsWide, int pixelsHigh, PixelFormat format);

    // A 2x2 white texture shared by untextured sprites.
    static Texture2D* getWhiteTexture();

protected:
    Texture2D() = default;

private:
    friend class Renderer;

    bool ensureUploaded();
    void uploadNowWhenPossible();
    void applyParams();
    void releaseName();

    std::vector<unsigned char> _pixels;  // until uploaded
    int _pixelsWide = 0;
    int _pixelsHigh = 0;
    Size _contentSize;
    PixelFormat _pixelFormat = PixelFormat::NONE;
    bool _premultiplied = false;
    bool _renderTarget = false;
    TexParams _params;
    bool _paramsDirty = false;
    std::string _path;

    GLuint _name = 0;
    uint32_t _generation = 0;
    bool _lostWarned = false;
    bool _keepPixels = false;  // survives a new context (the white texture)

    // Renderer bookkeeping: the texture's entry among the textures recorded
    // since the last flush.
    uint64_t _recordedFlush = 0;
    uint32_t _recordedIndex = 0;
};

}  // namespace engine
