/*
 * Builds frames that pair a shared texture with the rectangle, rotation and trimming of one
 * picture in it. The shorter factories and clone all end in the full createWithTexture, the one
 * place where the fields are filled.
 */
#include "engine/render/SpriteFrame.h"

#include "engine/render/TextureCache.h"

namespace engine {

RefPtr<SpriteFrame> SpriteFrame::create(const std::string& filename, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(filename);
    if (!texture) return nullptr;
    return createWithTexture(texture, rect);
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    // An untrimmed frame: its picture is exactly the rectangle, so the offset is zero and both
    // sizes agree.
    return createWithTexture(texture, rect, false, Vec2::ZERO, rect.size);
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated,
                                                   const Vec2& offset, const Size& originalSize) {
    RefPtr<SpriteFrame> frame(new SpriteFrame());
    frame->_rotated = rotated;
    frame->_texture = texture;
    frame->_rect = rect;
    frame->_offset = offset;
    frame->_originalSize = originalSize;
    return frame;
}

RefPtr<SpriteFrame> SpriteFrame::clone() const {
    // The copy refers to the same texture but has its own geometry, so changing one frame's
    // rectangle leaves the other alone.
    return createWithTexture(_texture.get(), _rect, _rotated, _offset, _originalSize);
}

}  // namespace engine
