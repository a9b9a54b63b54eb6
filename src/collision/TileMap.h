#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "collision/LimitTileSet.h"
#include "collision/Tile.h"
#include "collision/Tileset.h"
#include "data/Tile.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/core/Node.h"

namespace zerv {

class CollisionDetaction;
class SceneLayer;

// The node that holds the tiles of one scene layer: a tileset batch node
// per tileset (children "tileset<id>"), the tiles' physics bodies (runs of
// full-wall tiles merged into single boxes), the scene's four limit tiles,
// and two grids that find a tile by its map cell. A layer keeps one per
// loop copy of its tiles. Only the tiles and tilesets that animate or have
// gimmicks are updated each frame.
class TileMap : public engine::Node {
public:
    using TileList = std::vector<engine::RefPtr<data::Tile>>;
    using NodeList = std::vector<engine::RefPtr<engine::Node>>;
    using TilesetList = std::vector<engine::RefPtr<Tileset>>;
    using UpdatedTileList = std::vector<engine::RefPtr<Tile>>;

    // A tileset node holds at most this many tiles; the next tiles start
    // another node of the same tileset.
    static constexpr size_t MAX_TILES_PER_TILESET_NODE = 16384;

    // A map of the layer's placed tiles; null when it cannot be made.
    static engine::RefPtr<TileMap> create(const TileList& tiles, SceneLayer* layer);
    ~TileMap() override;

    // Sizes and fills the two grids, in cells.
    virtual void initTileMap(int width, int height);
    virtual int getTileMapWidth() const { return _tileMapWidth; }
    virtual void setTileMapWidth(int width) { _tileMapWidth = width; }
    virtual int getTileMapHeiht() const { return _tileMapHeiht; }
    virtual void setTileMapHeiht(int height) { _tileMapHeiht = height; }
    SceneLayer* getSceneLayer() const { return _sceneLayer; }
    // Every tileset node and tile the map made, in order of making.
    virtual const NodeList& getChildrenList() const { return _childrenList; }
    virtual void setChildrenList(NodeList list) { _childrenList = std::move(list); }
    // A tile that leaves the map leaves the list.
    void removeFromChildrenList(const engine::Node* node);
    virtual const TilesetList& getUpdatedTilesetList() const { return _updatedTilesetList; }
    virtual void setUpdatedTilesetList(TilesetList list) { _updatedTilesetList = std::move(list); }
    virtual const UpdatedTileList& getUpdatedTileList() const { return _updatedTileList; }
    virtual void setUpdatedTileList(UpdatedTileList list) { _updatedTileList = std::move(list); }

    // The tile with walls at a cell (column, row from the top), and any
    // tile at a cell; null outside the grid.
    Tile* getTile(int column, int row) const;
    Tile* getTile2(int column, int row) const;
    // Empty a cell of the wall grid or of the tile grid (the size is not
    // used); nothing outside the grid.
    void removeTileReference(int column, int row, const engine::Size* size);
    void removeTile2Reference(int column, int row, const engine::Size* size);
    // Puts the tile at its map cell: into the wall grid when its cell has
    // walls, and into the tile grid.
    void addTileReference(Tile* tile);
    // The scene's limit tiles: left, right, up, down.
    const LimitTileSet::LimitTileList& getLimitTileList() const;
    LimitTileSet* getLimitTileSet() const { return _limitTileSet.get(); }
    // The map's tiles are not filed in collision detections.
    void addCollisionDetaction(CollisionDetaction* /*detection*/) {}

    // Updates the tilesets and tiles that need it, at the game speed of
    // tiles (menu tiles on a menu layer); removed tiles leave the list.
    void update(float dt) override;

protected:
    TileMap() = default;
    virtual bool init(const TileList& tiles, SceneLayer* layer);

private:
    // Where the tiles of one tileset go: the node not yet full.
    Tileset* tilesetNodeFor(data::TilesetData* tilesetData);
    void makeTiles(const TileList& tiles, const engine::Size& tileSize, const engine::Size& sceneSize,
                   std::vector<Tile*>& mergeList);
    void makeLimitTileSet(const engine::Size& tileSize, const engine::Size& sceneSize);
    // Gives runs of full-wall tiles one box each, column by column.
    void mergePhysicsBodies(const std::vector<Tile*>& mergeList, float mapHeight);
    void fillUpdateLists();
    int cellIndex(int column, int row) const;

    int _tileMapWidth = 0;
    int _tileMapHeiht = 0;
    std::vector<Tile*> _wallGrid;  // the tiles live in the node tree
    std::vector<Tile*> _tileGrid;
    SceneLayer* _sceneLayer = nullptr;
    std::unique_ptr<LimitTileSet> _limitTileSet;
    NodeList _childrenList;
    TilesetList _updatedTilesetList;
    UpdatedTileList _updatedTileList;
    // Tileset nodes made under each name.
    std::unordered_map<std::string, int> _tilesetNodeCounts;
};

}  // namespace zerv
