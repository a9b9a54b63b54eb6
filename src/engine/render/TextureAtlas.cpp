/*
 * Makes an atlas over one texture and counts each real swap, so a holder can compare versions to
 * notice a new texture.
 */
#include "engine/render/TextureAtlas.h"

namespace engine {

RefPtr<TextureAtlas> TextureAtlas::createWithTexture(Texture2D* texture, size_t capacity) {
    RefPtr<TextureAtlas> atlas(new TextureAtlas());
    atlas->_texture = texture;
    atlas->_capacity = capacity;
    return atlas;
}

void TextureAtlas::setTexture(Texture2D* texture) {
    if (_texture.get() == texture) return;
    _texture = texture;
    ++_textureVersion;
}

}  // namespace engine
