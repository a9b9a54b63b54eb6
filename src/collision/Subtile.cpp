/*
 * Makes the sprite for one tile quarter, or null when the texture is refused; the tile argument is
 * ignored, so the caller sets the rest.
 */
#include "collision/Subtile.h"

namespace zerv {

engine::RefPtr<Subtile> Subtile::create(const data::Tile* tile, engine::Texture2D* texture, int layerId) {
    engine::RefPtr<Subtile> subtile(new Subtile());
    return subtile->init(tile, texture, layerId) ? subtile : nullptr;
}

bool Subtile::init(const data::Tile* /*tile*/, engine::Texture2D* texture, int layerId) {
    if (!engine::Sprite::initWithTexture(texture)) return false;
    _layerId = layerId;
    return true;
}

}  // namespace zerv
