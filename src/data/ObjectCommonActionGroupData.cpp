#include <string>

#include "data/ObjectCommonActionGroupData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<ObjectCommonActionGroupData> ObjectCommonActionGroupData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommonActionGroupData> record(new ObjectCommonActionGroupData());
    return record->init(json) ? record : nullptr;
}

bool ObjectCommonActionGroupData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    const std::string record = "common action group " + std::to_string(_id);
    _name = in.getString("name");
    _a = readIntWithin(in, record, "a", 0, COLOR_CHANNEL_MAX, 0);
    _r = readIntWithin(in, record, "r", 0, COLOR_CHANNEL_MAX, 0);
    _g = readIntWithin(in, record, "g", 0, COLOR_CHANNEL_MAX, 0);
    _b = readIntWithin(in, record, "b", 0, COLOR_CHANNEL_MAX, 0);
    _actionIdList = in.getIntArray("actionIdList");
    _x = in.getInt("x");
    _y = in.getInt("y");
    _width = in.getInt("width");
    _height = in.getInt("height");
    _collapsed = in.getBool("collapsed");
    return true;
}

}  // namespace zerv::data
