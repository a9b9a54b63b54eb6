#include "support/GifFile.h"

#include <gif_lib.h>

namespace testsupport {

namespace {

ColorMapObject* makeMap(const std::vector<engine::Color3B>& palette) {
    if (palette.empty()) return nullptr;
    int count = 2;
    while (count < static_cast<int>(palette.size())) count *= 2;
    std::vector<GifColorType> colours(static_cast<size_t>(count), GifColorType{0, 0, 0});
    for (size_t i = 0; i < palette.size(); ++i) colours[i] = {palette[i].r, palette[i].g, palette[i].b};
    return GifMakeMapObject(count, colours.data());
}

}  // namespace

bool writeGifFile(const std::string& path, int width, int height, const std::vector<engine::Color3B>& palette,
                  const std::vector<GifImage>& images, int backgroundIndex) {
    int error = 0;
    GifFileType* file = EGifOpenFileName(path.c_str(), false, &error);
    if (!file) return false;
    EGifSetGifVersion(file, true);
    ColorMapObject* global = makeMap(palette);
    bool ok = EGifPutScreenDesc(file, width, height, 8, backgroundIndex, global) == GIF_OK;
    for (const GifImage& image : images) {
        if (!ok) break;
        if (image.control) {
            GraphicsControlBlock gcb{};
            gcb.DisposalMode = image.disposal;
            gcb.DelayTime = image.delay;
            gcb.TransparentColor = image.transparent;
            GifByteType bytes[4];
            const size_t length = EGifGCBToExtension(&gcb, bytes);
            ok = EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), bytes) == GIF_OK;
        }
        ColorMapObject* local = makeMap(image.localPalette);
        ok = ok && EGifPutImageDesc(file, image.left, image.top, image.width, image.height, false, local) == GIF_OK;
        for (int row = 0; ok && row < image.height; ++row) {
            std::vector<GifPixelType> line(image.indices.begin() + row * image.width,
                                           image.indices.begin() + (row + 1) * image.width);
            ok = EGifPutLine(file, line.data(), image.width) == GIF_OK;
        }
        if (local) GifFreeMapObject(local);
    }
    if (global) GifFreeMapObject(global);
    return EGifCloseFile(file, &error) == GIF_OK && ok;
}

}  // namespace testsupport
