/*
 * Loads a tileset, or a folder of tilesets, from JSON and answers lookups by tile index. init
 * reads the id first, then either the children of a folder or the picture, wall and tile settings.
 * getTileIndex turns a cell into the index that the wall and tile lookups share, and an index
 * without an entry gives 0 or null there.
 */
#include "data/TilesetData.h"

#include <rapidjson/document.h>

#include <climits>

#include "data/GroupBit.h"
#include "data/JsonReader.h"
#include "data/LeadingNumber.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<TilesetData> TilesetData::create(const rapidjson::Value& json) {
    engine::RefPtr<TilesetData> record(new TilesetData());
    return record->init(json) ? record : nullptr;
}

bool TilesetData::init(const rapidjson::Value& json) {
    JsonReader in(json, "tileset");
    _id = in.getInt(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _folder = in.getBool("folder");
    // A folder stops here, so its tile counts stay 0 and its wall and tile lists stay empty.
    if (_folder) {
        _children = FolderTree::readChildren<TilesetData>(in, "tileset");
        return true;
    }
    _tilesetType = static_cast<EnumTilesetType>(in.getInt(NumberKind::Selector, "tilesetType"));
    _imageId = in.getInt(NumberKind::Id, "imageId");
    _memo = in.getString("memo");
    _horzTileCount = in.getInt(NumberKind::Count, "horzTileCount");
    _vertTileCount = in.getInt(NumberKind::Count, "vertTileCount");
    _wallSetting = in.getIntArray(NumberKind::Bits, "wallSetting");
    readTileData(in.find("tileData"));
    return true;
}

void TilesetData::readTileData(const rapidjson::Value* tiles) {
    // Member names are tile indices in decimal, read as the C library's atoi
    // reads them ("007" is 7); a later member with the same index replaces
    // the earlier one.
    if (!tiles || !tiles->IsObject()) return;
    for (const auto& member : tiles->GetObject()) {
        const std::string_view key(member.name.GetString(), member.name.GetStringLength());
        // Only a warning: the tile is still stored under the index toInt gives. By atoi's rules
        // "abc" reads as 0 and so shares index 0 with the key "0".
        if (!LeadingNumber::parse(key)) {
            engine::Log::warning("tileset %d: tile key \"%.*s\" is not a number; read as index %d", _id,
                                 static_cast<int>(key.size()), key.data(), LeadingNumber::toInt(key));
        }
        engine::RefPtr<TileData> tile = TileData::create(member.value);
        if (!tile) continue;
        if (!hasGroupBit(tile->getGroup())) {
            engine::Log::warning(
                "project.json: tileset %d tile %d: \"tileGroup\" %d is outside 0 to 31, which group masks can "
                "name; no object collides with the tile by group",
                _id, LeadingNumber::toInt(key), tile->getGroup());
        }
        // Moving empties the local pointer, so this must follow the getGroup calls above.
        _tileDataList.set(LeadingNumber::toInt(key), std::move(tile));
    }
}

int TilesetData::getTileIndex(int column, int row) const {
    // In 64 bits, clamped: a broken file's counts cannot overflow.
    const int64_t index = int64_t{column} + int64_t{row} * _horzTileCount;
    return static_cast<int>(std::clamp<int64_t>(index, INT_MIN, INT_MAX));
}

int TilesetData::getWallSetting(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _wallSetting.size()) return 0;
    return _wallSetting[static_cast<size_t>(index)];
}

bool TilesetData::getWallSetting(int index, WallSet side) const {
    // The mask keeps the shift below 32, beyond which shifting a uint32_t is undefined. For wall
    // bits 10 (8 + 2), Left shifts by 1 to 5, which is odd, so true; Right shifts by 2 to 2, so
    // false.
    const auto bit = static_cast<uint32_t>(side) & 31u;
    return (static_cast<uint32_t>(getWallSetting(index)) >> bit) & 1u;
}

TileData* TilesetData::getTileData(int index) const {
    const engine::RefPtr<TileData>* tile = _tileDataList.find(index);
    // The raw pointer carries no reference of its own; the list entry keeps the tile alive.
    return tile ? tile->get() : nullptr;
}

}  // namespace zerv::data
