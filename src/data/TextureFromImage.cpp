/*
 * Turns an image, loaded from a file or already in memory, into a GL texture, optionally padded on
 * the right and bottom to power-of-two sides. The file version loads the image, reports its size
 * and passes it on with the limit asked from GL. The image version then either uploads the image
 * directly or copies it row by row into a larger zeroed buffer and uploads that. Sides are checked
 * against the limit before a texture is created, and each failure ends in a null result.
 */
#include "data/TextureFromImage.h"

#include <cstddef>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLContext.h"

namespace zerv {

// Doubles p from 1 until it reaches n, so 300 gives 512, 256 stays 256, and 0 gives 1 because the
// loop never runs.
int nextPowerOfTwo(int n) {
    if (n < 0) return 0;
    constexpr int LARGEST = 1 << 30;
    // Without this cap the loop would have to shift past 1 << 30, which a positive int cannot
    // hold.
    if (n > LARGEST) return LARGEST;
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

int getMaxTextureSize() {
    if (engine::GLContext::isActive()) {
        GLint size = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
        // A query that leaves size at 0 falls through to the image limit below.
        if (size > 0) return size;
    }
    return engine::Image::MAX_DIMENSION;
}

engine::RefPtr<engine::Texture2D> createTextureFromImage(engine::Image* image, bool powerOfTwo,
                                                         std::vector<unsigned char>* outData,
                                                         int maxTextureSize) {
    if (!image || !image->getData() || image->getDataLen() == 0) {
        engine::Log::warning("texture from image: no image");
        return nullptr;
    }
    const int w = image->getWidth();
    const int h = image->getHeight();
    const char* path = image->getFilePath().c_str();
    const int bytesPerPixel = image->getBitPerPixel() / 8;
    // Pixels of fewer than 8 bits give 0 bytes here and cannot be copied by whole bytes, so such
    // images take the direct path even when padding was asked for. outData is not touched on this
    // path.
    if (!powerOfTwo || bytesPerPixel == 0) {
        if (w > maxTextureSize || h > maxTextureSize) {
            engine::Log::warning("texture from image \"%s\": %dx%d exceeds the texture size limit %d", path,
                                 w, h, maxTextureSize);
            return nullptr;
        }
        engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::create();
        return texture->initWithImage(image) ? texture : nullptr;
    }

    const int paddedW = nextPowerOfTwo(w);
    const int paddedH = nextPowerOfTwo(h);
    if (paddedW > maxTextureSize || paddedH > maxTextureSize) {
        engine::Log::warning(
            "texture from image \"%s\": %dx%d padded to %dx%d exceeds the texture size limit %d", path, w, h,
            paddedW, paddedH, maxTextureSize);
        return nullptr;
    }
    // Sizes in size_t: the padded picture can be four times the image.
    const size_t srcRow = static_cast<size_t>(w) * static_cast<size_t>(bytesPerPixel);
    const size_t dstRow = static_cast<size_t>(paddedW) * static_cast<size_t>(bytesPerPixel);
    const size_t total = dstRow * static_cast<size_t>(paddedH);
    // The row copies below read srcRow * h bytes from the image; this check keeps them inside its
    // data.
    if (image->getDataLen() < srcRow * static_cast<size_t>(h)) {
        engine::Log::warning("texture from image \"%s\": pixel data shorter than %dx%d", path, w, h);
        return nullptr;
    }
    std::vector<unsigned char> buffer(total, 0);  // the padding stays zero
    // Source and target rows differ in length, so one single copy would skew the picture. A
    // 300x200 image of 4 bytes per pixel pads to 512x256: row 1 is read at byte 1200 and written
    // at byte 2048.
    for (int y = 0; y < h; ++y)
        std::memcpy(buffer.data() + dstRow * static_cast<size_t>(y),
                    image->getData() + srcRow * static_cast<size_t>(y), srcRow);

    engine::RefPtr<engine::Texture2D> texture = engine::Texture2D::create();
    if (!texture->initWithData(buffer.data(), buffer.size(), image->getRenderFormat(), paddedW, paddedH,
                               engine::Size(static_cast<float>(paddedW), static_cast<float>(paddedH)))) {
        return nullptr;
    }
    // Raw data counts as straight alpha; these pixels are the image's own.
    texture->setPremultipliedAlpha(image->hasPremultipliedAlpha());
    // Moved out only after the upload has read the buffer, and only on success, so a failed upload
    // leaves outData as it was.
    if (outData) *outData = std::move(buffer);
    return texture;
}

engine::RefPtr<engine::Texture2D> createTextureFromImageFile(const std::string& path, bool powerOfTwo,
                                                             std::vector<unsigned char>* outData,
                                                             float* outWidth, float* outHeight) {
    engine::RefPtr<engine::Image> image = engine::Image::create();
    const bool loaded = image->initWithImageFile(path);
    // Written before the early return, so the caller gets the sizes even when no texture results.
    if (outWidth) *outWidth = loaded ? static_cast<float>(image->getWidth()) : 0.0f;
    if (outHeight) *outHeight = loaded ? static_cast<float>(image->getHeight()) : 0.0f;
    if (!loaded) return nullptr;  // the image said why
    return createTextureFromImage(image.get(), powerOfTwo, outData, getMaxTextureSize());
}

}  // namespace zerv
