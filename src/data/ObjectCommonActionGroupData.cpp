/*
 * Loads one action group box from JSON in a single pass: create makes the record, and init copies
 * id, name, colour, action ids and geometry into it.
 */
#include <string>

#include "data/ObjectCommonActionGroupData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectCommonActionGroupData> ObjectCommonActionGroupData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommonActionGroupData> record(new ObjectCommonActionGroupData());
    return record->init(json) ? record : nullptr;
}

bool ObjectCommonActionGroupData::init(const rapidjson::Value& json) {
    JsonReader in(json, "common action group");
    _id = in.getUint(NumberKind::Id, "id");
    // Passed on right after the id is read, so the reader knows the record while it handles the
    // remaining fields.
    in.setRecordId(_id);
    _name = in.getString("name");
    // A colour channel that is left out reads as 0.
    _a = in.getInt(NumberKind::ColorChannel, "a", 0);
    _r = in.getInt(NumberKind::ColorChannel, "r", 0);
    _g = in.getInt(NumberKind::ColorChannel, "g", 0);
    _b = in.getInt(NumberKind::ColorChannel, "b", 0);
    _actionIdList = in.getIntArray(NumberKind::Id, "actionIdList");
    _x = in.getInt(NumberKind::Coordinate, "x");
    _y = in.getInt(NumberKind::Coordinate, "y");
    _width = in.getInt(NumberKind::Extent, "width");
    _height = in.getInt(NumberKind::Extent, "height");
    _collapsed = in.getBool("collapsed");
    return true;
}

}  // namespace zerv::data
