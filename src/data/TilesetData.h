#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/FolderTree.h"
#include "data/TileData.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A tileset ("tilesetList"): a picture cut into horzTileCount x
// vertTileCount equal tiles. Cell (x, y), counted in tiles from the top-left,
// has tile index x + y x horzTileCount; the wall bits and the tile settings
// are kept by that index. Read-only after load: the wall pass reads it from
// worker threads without locks.
class TilesetData : public engine::Ref {
public:
    // 1 is a gimmick tileset, whose tiles run their gimmicks and count object
    // contacts; no other value changes behaviour.
    enum class EnumTilesetType : int32_t {
        Gimmick = 1,
    };
    // Bit index of each wall side in the wall bits (bit value 1, 2, 4, 8).
    enum class WallSet : int32_t {
        Up = 0,
        Left = 1,
        Right = 2,
        Down = 3,
    };
    // All four sides: a solid tile.
    static constexpr int WALL_SOLID = 15;

    static engine::RefPtr<TilesetData> create(const rapidjson::Value& json);

    // The tile index of a cell.
    int getTileIndex(int column, int row) const;
    // The wall bits of a tile index; 0 (no walls) outside the list.
    int getWallSetting(int index) const;
    // Whether one side is a wall; false outside the list.
    bool getWallSetting(int index, WallSet side) const;
    // The settings of a tile; null when the tile has none.
    TileData* getTileData(int index) const;
    TileData* getTileData(int column, int row) const { return getTileData(getTileIndex(column, row)); }

    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    EnumTilesetType getTilesetType() const { return _tilesetType; }
    void setTilesetType(EnumTilesetType type) { _tilesetType = type; }
    // The image resource of the picture.
    int getImageId() const { return _imageId; }
    void setImageId(int id) { _imageId = id; }
    const std::string& getMemo() const { return _memo; }
    void setMemo(std::string memo) { _memo = std::move(memo); }
    int getHorzTileCount() const { return _horzTileCount; }
    void setHorzTileCount(int count) { _horzTileCount = count; }
    int getVertTileCount() const { return _vertTileCount; }
    void setVertTileCount(int count) { _vertTileCount = count; }
    // Wall bits by tile index.
    const std::vector<int>& getWallSetting() const { return _wallSetting; }
    void setWallSetting(std::vector<int> bits) { _wallSetting = std::move(bits); }
    // Tile settings by tile index, in file order.
    const engine::OrderedMap<int, engine::RefPtr<TileData>>& getTileDataList() const { return _tileDataList; }
    void setTileDataList(engine::OrderedMap<int, engine::RefPtr<TileData>> list) {
        _tileDataList = std::move(list);
    }
    bool getFolder() const { return _folder; }
    void setFolder(bool folder) { _folder = folder; }
    // Null unless the record is a folder.
    const IdTable<TilesetData>* getChildren() const { return _children.get(); }
    void setChildren(std::unique_ptr<IdTable<TilesetData>> children) { _children = std::move(children); }

private:
    TilesetData() = default;
    bool init(const rapidjson::Value& json);
    void readTileData(const rapidjson::Value* tiles);

    int _id = 0;
    std::string _name;
    EnumTilesetType _tilesetType = static_cast<EnumTilesetType>(3);
    int _imageId = 0;
    std::string _memo;
    int _horzTileCount = 0;
    int _vertTileCount = 0;
    std::vector<int> _wallSetting;
    engine::OrderedMap<int, engine::RefPtr<TileData>> _tileDataList;
    bool _folder = false;
    std::unique_ptr<IdTable<TilesetData>> _children;
};

}  // namespace zerv::data
