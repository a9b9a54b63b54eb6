/*
 * Reads one animation frame from a JSON array by position, filling in 0 for numbers that are
 * missing.
 */
#include "data/TileAnimationData.h"

#include <rapidjson/document.h>

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<TileAnimationData> TileAnimationData::create(const rapidjson::Value& json) {
    engine::RefPtr<TileAnimationData> record(new TileAnimationData());
    return record->init(json) ? record : nullptr;
}

// Returns true even for a short array, so create() does not return null and the frame keeps its
// place in the tile's list.
bool TileAnimationData::init(const rapidjson::Value& json) {
    const JsonReader in(json, "tile animation frame");
    const auto values = in.elements();
    if (values.size() < 3)
        engine::Log::warning("tile animation frame holds %zu of its 3 numbers; the rest read as 0",
                             values.size());
    // Each position is tested against the size before it is read. [2, 1] gives cell (2, 1) with a
    // duration of 0, which adds nothing to the animation cycle.
    _x = values.size() > 0 ? in.toInt(NumberKind::Coordinate, &values[0], "x") : 0;
    _y = values.size() > 1 ? in.toInt(NumberKind::Coordinate, &values[1], "y") : 0;
    _frame300 = values.size() > 2 ? in.toInt(NumberKind::Duration300, &values[2], "frame300") : 0;
    return true;
}

}  // namespace zerv::data
