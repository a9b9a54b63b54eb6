#include "animation/GifFrame.h"

#include <gif_lib.h>

#include <cstdint>
#include <cstring>


namespace zerv {

namespace {

// What an image's graphics control blocks say.
struct FrameControl {
    int delay = 0;         // milliseconds
    int transparent = -1;  // colour index, -1 for none
    int disposal = 0;
};

FrameControl readControl(const SavedImage& image) {
    FrameControl control;
    bool delayRead = false;
    bool disposalRead = false;
    for (int i = 0; i < image.ExtensionBlockCount; ++i) {
        const ExtensionBlock& block = image.ExtensionBlocks[i];
        if (block.Function != GRAPHICS_EXT_FUNC_CODE || !block.Bytes) continue;
        if (!delayRead) {
            delayRead = true;
            // The delay is in 1/100 s.
            if (block.ByteCount >= 4) control.delay = (block.Bytes[1] | (block.Bytes[2] << 8)) * 10;
        }
        if (block.ByteCount != 4) continue;
        if (!disposalRead) {
            disposalRead = true;
            control.disposal = (block.Bytes[0] >> 2) & 7;
        }
        if (block.Bytes[0] & 1) control.transparent = block.Bytes[3];
    }
    return control;
}

// The image's colour map, else the file's; null when neither is usable.
const ColorMapObject* colourMapOf(const GifFileType& file, const SavedImage& image) {
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : file.SColorMap;
    if (!map || !map->Colors || map->BitsPerPixel < 1 || map->BitsPerPixel > 8 ||
        map->ColorCount != (1 << map->BitsPerPixel))
        return nullptr;
    return map;
}

// An RGBA colour of the composed picture.
struct Rgba {
    uint8_t r, g, b, a;
};

constexpr Rgba TRANSPARENT_BLACK{0, 0, 0, 0};

void fill(GifFrame::Bitmap& bitmap, const Rgba& colour) {
    uint8_t* pixel = bitmap.getData();
    for (int i = 0; i < bitmap.getWidth() * bitmap.getHeight(); ++i, pixel += 4) {
        pixel[0] = colour.r;
        pixel[1] = colour.g;
        pixel[2] = colour.b;
        pixel[3] = colour.a;
    }
}

// The screen's background: its entry of the global colour map, opaque. The
// index names an entry of the global map only, so without that map, or with
// an index beyond it, the background is transparent black.
Rgba backgroundOf(const GifFileType& file) {
    const ColorMapObject* map = file.SColorMap;
    if (!map || !map->Colors || file.SBackGroundColor < 0 || file.SBackGroundColor >= map->ColorCount)
        return TRANSPARENT_BLACK;
    const GifColorType& colour = map->Colors[file.SBackGroundColor];
    return {colour.Red, colour.Green, colour.Blue, 255};
}

// Copies the image's raster into its rectangle of the screen. Pixels outside
// the screen are dropped; an index outside the colour map paints transparent
// black; with skipTransparent the transparent pixels leave what is beneath.
void copyRaster(const SavedImage& image, const ColorMapObject& map, const FrameControl& control,
                bool skipTransparent, GifFrame::Bitmap& bitmap) {
    const GifImageDesc& desc = image.ImageDesc;
    if (!image.RasterBits || desc.Width <= 0 || desc.Height <= 0) return;
    for (int row = 0; row < desc.Height; ++row) {
        const int y = desc.Top + row;
        if (y < 0 || y >= bitmap.getHeight()) continue;
        const GifByteType* source = image.RasterBits + static_cast<size_t>(row) * desc.Width;
        for (int column = 0; column < desc.Width; ++column) {
            const int x = desc.Left + column;
            const int index = source[column];
            if (x < 0 || x >= bitmap.getWidth()) continue;
            uint8_t* pixel = bitmap.getData() + (static_cast<size_t>(y) * bitmap.getWidth() + x) * 4;
            if (index >= map.ColorCount) {
                std::memset(pixel, 0, 4);
                continue;
            }
            const bool transparent = index == control.transparent;
            if (transparent && skipTransparent) continue;
            pixel[0] = map.Colors[index].Red;
            pixel[1] = map.Colors[index].Green;
            pixel[2] = map.Colors[index].Blue;
            pixel[3] = transparent ? 0 : 255;
        }
    }
}

}  // namespace

engine::RefPtr<GifFrame::Bitmap> GifFrame::Bitmap::create(int width, int height) {
    engine::RefPtr<Bitmap> bitmap(new Bitmap());
    return bitmap->init(width, height) ? bitmap : nullptr;
}

bool GifFrame::Bitmap::init(int width, int height) {
    const int64_t size = int64_t{width} * height * 4;
    if (width < 0 || height < 0 || size > INT32_MAX) return false;
    _width = width;
    _height = height;
    _size = static_cast<int>(size);
    _data.assign(static_cast<size_t>(_size), 0);
    return true;
}

engine::RefPtr<GifFrame> GifFrame::create(const GifFileType* file, int index, const GifFrame* previous) {
    engine::RefPtr<GifFrame> frame(new GifFrame());
    return frame->init(file, index, previous) ? frame : nullptr;
}

engine::RefPtr<GifFrame> GifFrame::create(const GifFileType* file, int index) {
    engine::RefPtr<GifFrame> frame(new GifFrame());
    return frame->init(file, index) ? frame : nullptr;
}

bool GifFrame::init(const GifFileType* file, int index) {
    if (!file || index < 0 || index >= file->ImageCount) return false;
    const SavedImage& image = file->SavedImages[index];
    const ColorMapObject* map = colourMapOf(*file, image);
    if (!map) return false;
    _bitmap = Bitmap::create(file->SWidth, file->SHeight);
    if (!_bitmap) return false;
    const FrameControl control = readControl(image);
    _delay = control.delay;
    _time = _delay;
    _index = index;
    fill(*_bitmap, backgroundOf(*file));
    copyRaster(image, *map, control, false, *_bitmap);
    return true;
}

bool GifFrame::init(const GifFileType* file, int index, const GifFrame* previous) {
    if (!file || index < 0 || index >= file->ImageCount) return false;
    const SavedImage& image = file->SavedImages[index];
    const ColorMapObject* map = colourMapOf(*file, image);
    if (!map) return false;
    _bitmap = Bitmap::create(file->SWidth, file->SHeight);
    if (!_bitmap) return false;
    const FrameControl control = readControl(image);
    const Bitmap* before = previous ? previous->getBitmap() : nullptr;
    if (control.disposal == DISPOSE_DO_NOT && before && before->getSize() == _bitmap->getSize())
        std::memcpy(_bitmap->getData(), before->getData(), static_cast<size_t>(_bitmap->getSize()));
    _delay = control.delay;
    _index = index;
    if (control.disposal == DISPOSE_BACKGROUND) fill(*_bitmap, backgroundOf(*file));
    copyRaster(image, *map, control, control.disposal == DISPOSE_DO_NOT, *_bitmap);
    return true;
}

}  // namespace zerv
