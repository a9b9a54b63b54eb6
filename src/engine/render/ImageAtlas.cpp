/*
 * Packs pictures into a single texture, each wrapped in a copied border, and keeps a sprite frame
 * for each under its key. create() makes the transparent texture; addImage() then checks the
 * source rectangle, has place() reserve a cell, uploads the bordered pixels and stores the frame.
 * Shelves only fill up and are not given back, so the order of adding affects how much fits.
 */
#include "engine/render/ImageAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Image.h"

namespace engine {

RefPtr<ImageAtlas> ImageAtlas::create(int width, int height) {
    if (!Image::isSizeAcceptable(width, height)) {
        Log::warning("ImageAtlas: refused size %dx%d", width, height);
        return nullptr;
    }
    RefPtr<ImageAtlas> atlas(new ImageAtlas());
    // Starts transparent; the pixels are handed over once and not kept.
    const std::vector<unsigned char> clear(size_t(width) * size_t(height) * 4, 0);
    // The cleared pixels make untouched areas transparent; at the default 2048 x 2048 this
    // temporary buffer takes 16 MiB.
    atlas->_texture = Texture2D::createWithData(clear.data(), clear.size(), PixelFormat::RGBA8888, width,
                                                height, Size(float(width), float(height)));
    if (!atlas->_texture) return nullptr;
    atlas->_texture->setPremultipliedAlpha(true);
    atlas->_width = width;
    atlas->_height = height;
    return atlas;
}

// Sizes include the border. x and y are written only on success, when the space is also taken.
bool ImageAtlas::place(int width, int height, int& x, int& y) {
    // The lowest shelf the cell fits on, wasting the least height.
    Shelf* best = nullptr;
    // A cell 18 high goes to a shelf of height 20 rather than one of 34. Between equal heights the
    // earlier shelf wins.
    for (Shelf& shelf : _shelves) {
        if (shelf.height >= height && _width - shelf.used >= width && (!best || shelf.height < best->height))
            best = &shelf;
    }
    if (!best) {
        // Shelves are stacked without gaps and keep their height, so the last one alone tells
        // where free space starts: y 34 and height 20 put the next at 54.
        const int top = _shelves.empty() ? 0 : _shelves.back().y + _shelves.back().height;
        if (top + height > _height || width > _width) return false;
        _shelves.push_back({top, height, 0});
        best = &_shelves.back();
    }
    x = best->used;
    y = best->y;
    best->used += width;
    return true;
}

SpriteFrame* ImageAtlas::addImage(Image* image, const std::string& key, const Rect& rect) {
    // A known key returns at once, without looking at image or rect.
    if (auto it = _frames.find(key); it != _frames.end()) return it->second.get();
    if (!image || !image->getData() || image->getWidth() <= 0 || image->getHeight() <= 0) {
        Log::warning("ImageAtlas: no picture for \"%s\"", key.c_str());
        return nullptr;
    }
    const Rect whole(0, 0, float(image->getWidth()), float(image->getHeight()));
    const Rect area = rect.size.width > 0.0f && rect.size.height > 0.0f ? rect : whole;
    // Fractions are dropped, so a width of 16.9 packs 16 pixels. The checks below use these whole
    // numbers, and a rectangle less than one pixel wide is refused.
    const int sx = static_cast<int>(area.origin.x), sy = static_cast<int>(area.origin.y);
    const int w = static_cast<int>(area.size.width), h = static_cast<int>(area.size.height);
    if (sx < 0 || sy < 0 || w <= 0 || h <= 0 || sx + w > image->getWidth() || sy + h > image->getHeight()) {
        Log::warning("ImageAtlas: rectangle of \"%s\" outside its picture", key.c_str());
        return nullptr;
    }
    int x = 0, y = 0;
    // Reserved only after the rectangle has passed, so a bad one takes no room. A full atlas
    // returns null without a log line.
    if (!place(w + 2 * BORDER, h + 2 * BORDER, x, y)) return nullptr;

    // The picture with its border: edge pixels repeated outwards.
    const int cw = w + 2 * BORDER, ch = h + 2 * BORDER;
    std::vector<unsigned char> cell(size_t(cw) * size_t(ch) * 4);
    const unsigned char* src = image->getData();
    for (int row = 0; row < ch; ++row) {
        // Clamping repeats the edge: with h = 16 the cell has 18 rows, row 0 copies source row 0
        // and row 17 copies source row 15. Clamping stays inside the rectangle, so neighbouring
        // pixels of a larger sheet do not leak in.
        const int from = sy + std::clamp(row - BORDER, 0, h - 1);
        for (int col = 0; col < cw; ++col) {
            const int fromX = sx + std::clamp(col - BORDER, 0, w - 1);
            std::memcpy(&cell[(size_t(row) * cw + col) * 4],
                        src + (size_t(from) * image->getWidth() + fromX) * 4, 4);
        }
    }
    if (!_texture->updateWithData(cell.data(), x, y, cw, ch)) {
        Log::warning("ImageAtlas: \"%s\" could not be written into the atlas", key.c_str());
        return nullptr;
    }
    // The frame leaves the border out: a 16 x 16 picture in the first cell gets the rectangle (1,
    // 1, 16, 16), and the next one on that shelf starts at x = 19.
    RefPtr<SpriteFrame> frame = SpriteFrame::createWithTexture(
        _texture.get(), Rect(float(x + BORDER), float(y + BORDER), float(w), float(h)));
    // Taken before the move empties frame. The map holds the reference, so the returned pointer is
    // borrowed from the atlas.
    SpriteFrame* result = frame.get();
    _frames.emplace(key, std::move(frame));
    return result;
}

SpriteFrame* ImageAtlas::getFrame(const std::string& key) const {
    auto it = _frames.find(key);
    return it == _frames.end() ? nullptr : it->second.get();
}

}  // namespace engine
