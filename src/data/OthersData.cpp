/*
 * Loads one course point from JSON, together with the switch assignments it carries.
 */
#include "data/OthersData.h"

#include <rapidjson/document.h>

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<OthersData::Point> OthersData::Point::create(const rapidjson::Value& json) {
    engine::RefPtr<Point> record(new Point());
    return record->init(json) ? record : nullptr;
}

bool OthersData::Point::init(const rapidjson::Value& json) {
    JsonReader in(json, "others");
    _id = in.getInt(NumberKind::Id, "id");
    // Follows the id read directly, so the reader has the id while the remaining members are read.
    in.setRecordId(_id);
    _move = in.getDouble(NumberKind::Speed, "move");
    _offsetX = in.getInt(NumberKind::Coordinate, "offsetX");
    _offsetY = in.getInt(NumberKind::Coordinate, "offsetY");
    // The fallback is -1 because 0 could not be told from a stored id of 0.
    _switchId = in.getInt(NumberKind::Id, "switchId", -1);
    _switchObjectId = in.getInt(NumberKind::Id, "switchObjectId", -1);
    _switchQualifierId = in.getInt(NumberKind::Id, "switchQualifierId", -1);
    const auto elements = in.getArray("switchVariableAssignList");
    _switchVariableAssignList.clear();
    for (size_t i = 0; i < elements.size(); ++i) {
        if (auto assign = SwitchVariableAssignData::create(elements[i])) {
            _switchVariableAssignList.push_back(std::move(assign));
        } else {
            // A refused assignment costs only itself and the point is kept. Later ones move up:
            // with entry 0 refused, entry 1 is stored at position 0.
            engine::Log::warning("course point %d: assignment %zu left out", _id, i);
        }
    }
    return true;
}

}  // namespace zerv::data
