#include "collision/TileMap.h"

namespace zerv {

engine::RefPtr<TileMap> TileMap::create(const TileList& tiles, SceneLayer* layer) {
    engine::RefPtr<TileMap> map(new TileMap());
    return map->init(tiles, layer) ? map : nullptr;
}

bool TileMap::init(const TileList& /*tiles*/, SceneLayer* layer) {
    if (!engine::Node::init()) return false;
    _sceneLayer = layer;
    return true;
}

void TileMap::initTileMap(int width, int height) {
    _tileMapWidth = width;
    _tileMapHeiht = height;
}

}  // namespace zerv
