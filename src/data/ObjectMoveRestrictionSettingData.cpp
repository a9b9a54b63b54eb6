/*
 * Reads one movement-limiting rectangle and its switch choice from JSON. create() allocates the
 * record, and init() fills it through a JsonReader and reports success in every case.
 */
#include "data/ObjectMoveRestrictionSettingData.h"

#include <string>

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectMoveRestrictionSettingData> ObjectMoveRestrictionSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectMoveRestrictionSettingData> record(new ObjectMoveRestrictionSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectMoveRestrictionSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "move restriction");
    _id = in.getInt(NumberKind::Id, "id");
    _name = in.getString("name");
    // Edges are places in the scene, which a float keeps to the pixel.
    in.setRecordId(_id);
    // The edges are stored as the reader gives them, without being compared or swapped here.
    _left = in.getInt(NumberKind::Coordinate, "left");
    _right = in.getInt(NumberKind::Coordinate, "right");
    _top = in.getInt(NumberKind::Coordinate, "top");
    _bottom = in.getInt(NumberKind::Coordinate, "bottom");
    _objectSwitch = in.getBool("objectSwitch");
    // Both switch ids are kept whatever objectSwitch says; the flag alone picks between them.
    _objectSwitchId = in.getInt(NumberKind::Id, "objectSwitchId");
    _systemSwitchId = in.getInt(NumberKind::Id, "systemSwitchId");
    return true;
}

}  // namespace zerv::data
