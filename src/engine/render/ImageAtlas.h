#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture2D.h"

namespace engine {

class Image;

// Packs small pictures into one texture at load time, so that sprites of
// many pictures (the tiles and object frames of one layer) share a texture
// and batch. Each picture becomes a sprite frame on the atlas texture.
//
// Pictures go onto shelves (rows as high as their tallest picture) from the
// top-left, with a border of one pixel copied from their edge around each,
// so linear sampling at a frame's edge does not take in its neighbour. Each
// picture is written into the texture as it is added (no copy of the whole
// atlas is kept). Pictures are premultiplied RGBA8888 (as Image decodes
// them); the atlas texture is premultiplied.
class ImageAtlas : public Ref {
public:
    static constexpr int BORDER = 1;

    // Null when the size is not a valid texture size.
    static RefPtr<ImageAtlas> create(int width = 2048, int height = 2048);

    // Packs a rectangle of the image (pixels from its top-left; the whole
    // image when the rectangle is empty) under the key, and returns its
    // frame. A key already packed returns its frame. Null (nothing added)
    // when the rectangle does not lie inside the image or no room is left.
    SpriteFrame* addImage(Image* image, const std::string& key, const Rect& rect = Rect::ZERO);
    // Null when the key was not packed.
    SpriteFrame* getFrame(const std::string& key) const;
    size_t getFrameCount() const { return _frames.size(); }
    Texture2D* getTexture() const { return _texture.get(); }

protected:
    ImageAtlas() = default;

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int used = 0;  // width taken from the left
    };
    // The top-left of a free cell of that size (border included); false
    // when none is left.
    bool place(int width, int height, int& x, int& y);

    RefPtr<Texture2D> _texture;
    int _width = 0;
    int _height = 0;
    std::vector<Shelf> _shelves;
    std::unordered_map<std::string, RefPtr<SpriteFrame>> _frames;
};

}  // namespace engine
