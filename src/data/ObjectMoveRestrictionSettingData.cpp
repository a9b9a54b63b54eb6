#include "data/ObjectMoveRestrictionSettingData.h"

#include <string>

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<ObjectMoveRestrictionSettingData> ObjectMoveRestrictionSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectMoveRestrictionSettingData> record(new ObjectMoveRestrictionSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectMoveRestrictionSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getInt("id");
    _name = in.getString("name");
    // Edges are places in the scene, which a float keeps to the pixel.
    const std::string record = "move restriction " + std::to_string(_id);
    constexpr int limit = static_cast<int>(COORDINATE_LIMIT);
    _left = readIntWithin(in, record, "left", -limit, limit, 0);
    _right = readIntWithin(in, record, "right", -limit, limit, 0);
    _top = readIntWithin(in, record, "top", -limit, limit, 0);
    _bottom = readIntWithin(in, record, "bottom", -limit, limit, 0);
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt("objectSwitchId");
    _systemSwitchId = in.getInt("systemSwitchId");
    return true;
}

}  // namespace zerv::data
