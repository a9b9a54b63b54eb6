/*
 * Loads an action group from its JSON record: create allocates it, and init fills in the id, the
 * name, the member ids and the box.
 */
#include "data/ObjectActionGroupData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionGroupData> ObjectActionGroupData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionGroupData> group(new ObjectActionGroupData());
    return group->init(json) ? group : nullptr;
}

bool ObjectActionGroupData::init(const rapidjson::Value& json) {
    JsonReader in(json, "object action group");
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _actionIdList = in.getIntArray(NumberKind::Id, "actionIdList");
    // The position may be negative, down to -16777216, while the width and height below must lie
    // between 0 and 1048576.
    _x = in.getFloat(NumberKind::Coordinate, "x");
    _y = in.getFloat(NumberKind::Coordinate, "y");
    _width = in.getFloat(NumberKind::Extent, "width");
    _height = in.getFloat(NumberKind::Extent, "height");
    return true;
}

}  // namespace zerv::data
