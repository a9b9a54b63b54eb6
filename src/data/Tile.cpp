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
    const size_t comma = key.find(',');
    const std::optional<int> column =
        comma == std::string_view::npos ? std::nullopt : LeadingNumber::parse(key.substr(0, comma));
    const std::optional<int> row =
        comma == std::string_view::npos ? std::nullopt : LeadingNumber::parse(key.substr(comma + 1));
    if (!column || !row) {
        engine::Log::warning("tile \"%.*s\": the key is not \"column,row\"; tile left out",
                             static_cast<int>(key.size()), key.data());
        return false;
    }
    _id = std::string(key);
    _position = engine::Vec2(static_cast<float>(*column), static_cast<float>(*row));
    const JsonReader in(json);
    _tilesetId = in.getInt("tilesetId");
    _x = in.getInt("x");
    _y = in.getInt("y");
    if (const rapidjson::Value* info = in.find("subtileInfo")) readSubtiles(*info);
    return true;
}

void Tile::readSubtiles(const rapidjson::Value& info) {
    // Entry k is the quarter at column k % 2 and row k / 2 (top-left,
    // top-right, bottom-left, bottom-right), each an [x, y] pair. Positions
    // the file leaves out read as 0.
    const auto entries = JsonReader::toArray(&info);
    bool complete = entries.size() >= 4;
    for (size_t k = 0; k < 4; ++k) {
        const auto pair =
            k < entries.size() ? JsonReader::toArray(&entries[k]) : std::span<const rapidjson::Value>{};
        complete = complete && pair.size() >= 2;
        _subtileX[k % 2][k / 2] = pair.size() > 0 ? JsonReader::toInt(&pair[0]) : 0;
        _subtileY[k % 2][k / 2] = pair.size() > 1 ? JsonReader::toInt(&pair[1]) : 0;
    }
    if (!complete) {
        engine::Log::warning("tile \"%s\": \"subtileInfo\" lacks some of its four [x, y] pairs; read as 0",
                             _id.c_str());
    }
}

}  // namespace zerv::data
