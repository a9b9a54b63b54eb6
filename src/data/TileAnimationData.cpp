#include "data/TileAnimationData.h"

#include <rapidjson/document.h>

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<TileAnimationData> TileAnimationData::create(const rapidjson::Value& json) {
    engine::RefPtr<TileAnimationData> record(new TileAnimationData());
    return record->init(json) ? record : nullptr;
}

bool TileAnimationData::init(const rapidjson::Value& json) {
    const auto values = JsonReader::toArray(&json);
    if (values.size() < 3)
        engine::Log::warning("tile animation frame holds %zu of its 3 numbers; the rest read as 0",
                             values.size());
    _x = values.size() > 0 ? JsonReader::toInt(&values[0]) : 0;
    _y = values.size() > 1 ? JsonReader::toInt(&values[1]) : 0;
    _frame300 = values.size() > 2 ? JsonReader::toInt(&values[2]) : 0;
    return true;
}

}  // namespace zerv::data
