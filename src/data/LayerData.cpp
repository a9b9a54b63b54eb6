/*
 * Turns one layer object of the project JSON into a LayerData record. create makes an empty record
 * and init fills it, gathering and sorting the tiles in a local list before moving them in. When
 * "tile" is not an object the list stays empty and the layer is still made.
 */
#include "data/LayerData.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <string_view>

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<LayerData> LayerData::create(const rapidjson::Value& json, int layerId) {
    engine::RefPtr<LayerData> record(new LayerData());
    return record->init(json, layerId) ? record : nullptr;
}

bool LayerData::init(const rapidjson::Value& json, int layerId) {
    JsonReader in(json, "layer");
    std::vector<engine::RefPtr<Tile>> tiles;
    const rapidjson::Value& tileMembers = in.get("tile");
    if (tileMembers.IsObject()) {
        tiles.reserve(tileMembers.MemberCount());
        for (const auto& member : tileMembers.GetObject()) {
            const std::string_view key(member.name.GetString(), member.name.GetStringLength());
            if (engine::RefPtr<Tile> tile = Tile::create(member.value, key)) tiles.push_back(std::move(tile));
        }
    }
    // Comparing coordinates as numbers puts a tile at x 2 before one at x 10, which sorting by
    // member name would not. Tiles at equal positions end up in no fixed order.
    std::sort(tiles.begin(), tiles.end(), [](const engine::RefPtr<Tile>& a, const engine::RefPtr<Tile>& b) {
        const engine::Vec2& p = a->getPosition();
        const engine::Vec2& q = b->getPosition();
        return p.x < q.x || (p.x == q.x && p.y < q.y);
    });
    _name = in.getString("name");
    _tileList = std::move(tiles);
    _layerId = layerId;
    return true;
}

}  // namespace zerv::data
