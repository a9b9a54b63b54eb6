#pragma once

namespace engine {

// Pixel layouts of images and textures.
enum class PixelFormat {
    RGBA8888,  // 32 bits, the layout of every decoded image
    RGB888,    // 24 bits
    A8,        // 8-bit alpha (glyph atlases)
    I8,        // 8-bit intensity
    AI88,      // 8-bit intensity and alpha
    NONE,
};

// Bytes per pixel of a format (0 for NONE).
inline int bytesPerPixel(PixelFormat format) {
    switch (format) {
        case PixelFormat::RGBA8888:
            return 4;
        case PixelFormat::RGB888:
            return 3;
        case PixelFormat::AI88:
            return 2;
        case PixelFormat::A8:
        case PixelFormat::I8:
            return 1;
        default:
            return 0;
    }
}

}  // namespace engine
