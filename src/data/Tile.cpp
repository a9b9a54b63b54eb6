/*
 * Builds a placed tile from its JSON value and from the key it is stored under. The key is parsed
 * first and is the only thing that can make creation fail; the cell and tileset numbers follow,
 * then the quarter pieces if the member is present. Incomplete quarter data is filled with zeros
 * and logged, and the tile is kept.
 */
#include "data/Tile.h"

#include <rapidjson/document.h>

#include <optional>

#include "data/JsonReader.h"
#include "data/LeadingNumber.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<Tile> Tile::create(const rapidjson::Value& json, std::string_view key) {
    engine::RefPtr<Tile> record(new Tile());
    return record->init(json, key) ? record : nullptr;
}

bool Tile::init(const rapidjson::Value& json, std::string_view key) {
    // The key is split at its first comma: "3,5" gives column 3 and row 5. Without a comma both
    // numbers stay empty and the tile is rejected.
    const size_t comma = key.find(',');
    const std::optional<int> column =
        comma == std::string_view::npos ? std::nullopt : LeadingNumber::parse(key.substr(0, comma));
    const std::optional<int> row =
        comma == std::string_view::npos ? std::nullopt : LeadingNumber::parse(key.substr(comma + 1));
    if (!column || !row) {
        // The key is a view that need not end in a null byte, hence the explicit length.
        engine::Log::warning("tile \"%.*s\": the key is not \"column,row\"; tile left out",
                             static_cast<int>(key.size()), key.data());
        return false;
    }
    _id = std::string(key);
    _position = engine::Vec2(static_cast<float>(*column), static_cast<float>(*row));
    const JsonReader in(json, "tile");
    _tilesetId = in.getInt(NumberKind::Id, "tilesetId");
    _x = in.getInt(NumberKind::Coordinate, "x");
    _y = in.getInt(NumberKind::Coordinate, "y");
    // When the member is absent the arrays keep their -1 entries, which is how hasSubtiles() tells
    // a tile drawn whole.
    if (in.has("subtileInfo")) readSubtiles(in);
    return true;
}

void Tile::readSubtiles(const JsonReader& in) {
    // Entry k is the quarter at column k % 2 and row k / 2 (top-left,
    // top-right, bottom-left, bottom-right), each an [x, y] pair. Positions
    // the file leaves out read as 0.
    const auto entries = in.getArray("subtileInfo");
    bool complete = entries.size() >= 4;
    // Runs four times whatever the array's length, so no quarter keeps its -1. An empty array
    // therefore still yields a tile with subtiles, all showing piece (0, 0).
    for (size_t k = 0; k < 4; ++k) {
        const auto pair =
            k < entries.size() ? in.toArray(&entries[k], "subtileInfo") : std::span<const rapidjson::Value>{};
        complete = complete && pair.size() >= 2;
        _subtileX[k % 2][k / 2] = pair.size() > 0 ? in.toInt(NumberKind::Coordinate, &pair[0], "subtileInfo") : 0;
        _subtileY[k % 2][k / 2] = pair.size() > 1 ? in.toInt(NumberKind::Coordinate, &pair[1], "subtileInfo") : 0;
    }
    if (!complete) {
        engine::Log::warning("tile \"%s\": \"subtileInfo\" lacks some of its four [x, y] pairs; read as 0",
                             _id.c_str());
    }
}

}  // namespace zerv::data
