#pragma once

#include <vector>

#include "data/Tile.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace zerv {

class SceneLayer;

// The node that holds the tiles of one scene layer: their tileset nodes and
// physics bodies, the scene's limit tiles, and two grids that find a tile by
// its map cell. A layer keeps one per loop copy of its tiles.
//
// Not built yet: a map keeps its layer and its grid size and makes no tiles,
// so its list of made nodes stays empty; update does nothing.
class TileMap : public engine::Node {
public:
    using TileList = std::vector<engine::RefPtr<data::Tile>>;

    // A map of the layer's placed tiles; null when it cannot be made.
    static engine::RefPtr<TileMap> create(const TileList& tiles, SceneLayer* layer);

    // Sizes the two grids, in cells.
    virtual void initTileMap(int width, int height);
    int getTileMapWidth() const { return _tileMapWidth; }
    int getTileMapHeiht() const { return _tileMapHeiht; }
    SceneLayer* getSceneLayer() const { return _sceneLayer; }
    // Every tileset node and tile the map made, in order of making.
    const std::vector<engine::RefPtr<engine::Node>>& getChildrenList() const { return _childrenList; }

protected:
    TileMap() = default;
    virtual bool init(const TileList& tiles, SceneLayer* layer);

private:
    int _tileMapWidth = 0;
    int _tileMapHeiht = 0;
    SceneLayer* _sceneLayer = nullptr;
    std::vector<engine::RefPtr<engine::Node>> _childrenList;
};

}  // namespace zerv
