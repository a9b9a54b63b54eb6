#pragma once

#include <rapidjson/fwd.h>

#include "data/JsonReader.h"

#include <string>
#include <string_view>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv::data {

// A tile placed on a layer: the tileset cell it shows and, from the member
// name under which the layer stores it ("column,row"), its place on the
// layer. It is drawn whole from cell (x, y), or, when subtiles are given, as
// four quarter tiles each taken from its own half-tile-sized piece.
class Tile : public engine::Ref {
public:
    // key is the member name the tile is stored under. Null (with a warning)
    // when the key does not hold a number before and after its first comma.
    static engine::RefPtr<Tile> create(const rapidjson::Value& json, std::string_view key);

    int getTilesetId() const { return _tilesetId; }
    void setTilesetId(int id) { _tilesetId = id; }
    // Column and row of the cell in the tileset.
    int getX() const { return _x; }
    void setX(int x) { _x = x; }
    int getY() const { return _y; }
    void setY(int y) { _y = y; }
    // Column and row of the tile on its layer.
    const engine::Vec2& getPosition() const { return _position; }
    void setPosition(const engine::Vec2& position) { _position = position; }
    // The key, as read.
    const std::string& getId() const { return _id; }
    void setId(std::string id) { _id = std::move(id); }

    // The piece shown by the quarter at column and row (each 0 or 1), in half
    // tiles; -1 when the tile is drawn whole.
    int getSubtileX(int column, int row) const { return _subtileX[column & 1][row & 1]; }
    int getSubtileY(int column, int row) const { return _subtileY[column & 1][row & 1]; }
    // Whether the tile is drawn as four quarters.
    bool hasSubtiles() const { return _subtileX[0][0] >= 0; }

private:
    Tile() = default;
    bool init(const rapidjson::Value& json, std::string_view key);
    void readSubtiles(const JsonReader& in);

    int _tilesetId = 0;
    int _x = 0;
    int _y = 0;
    engine::Vec2 _position;
    std::string _id;
    int _subtileX[2][2] = {{-1, -1}, {-1, -1}};
    int _subtileY[2][2] = {{-1, -1}, {-1, -1}};
};

}  // namespace zerv::data
