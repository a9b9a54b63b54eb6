#pragma once

#include "data/TileData.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/render/Sprite.h"

namespace zerv {

namespace data {
class Tile;
}

// One quarter of a quartered tile: a sprite child of the tile showing a
// half-tile-sized piece (x, y, in half tiles) of the tileset's picture. The
// tile places it and sets its piece; it is never updated on its own.
class Subtile : public engine::Sprite {
public:
    // A subtile drawing from the texture; null when it cannot be made.
    static engine::RefPtr<Subtile> create(const data::Tile* tile, engine::Texture2D* texture, int layerId);

    virtual int getLayerId() const { return _layerId; }
    virtual void setLayerId(int layerId) { _layerId = layerId; }
    virtual int getTilesetId() const { return _tilesetId; }
    virtual void setTilesetId(int tilesetId) { _tilesetId = tilesetId; }
    // The piece of the picture, in half tiles.
    virtual int getX() const { return _x; }
    virtual void setX(int x) { _x = x; }
    virtual int getY() const { return _y; }
    virtual void setY(int y) { _y = y; }
    virtual data::TileData* getTileData() const { return _tileData.get(); }
    virtual void setTileData(data::TileData* tileData) { _tileData = tileData; }
    virtual const engine::Size& getTileSize() const { return _tileSize; }
    virtual void setTileSize(const engine::Size& size) { _tileSize = size; }

protected:
    Subtile() = default;
    virtual bool init(const data::Tile* tile, engine::Texture2D* texture, int layerId);

private:
    int _layerId = 0;
    int _tilesetId = -1;
    int _x = 0;
    int _y = 0;
    engine::RefPtr<data::TileData> _tileData;
    engine::Size _tileSize;
};

}  // namespace zerv
