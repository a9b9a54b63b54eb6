#include "data/ObjectCommonActionGroupData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectCommonActionGroupData> ObjectCommonActionGroupData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommonActionGroupData> record(new ObjectCommonActionGroupData());
    return record->init(json) ? record : nullptr;
}

bool ObjectCommonActionGroupData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    _name = in.getString("name");
    _a = in.getInt("a");
    _r = in.getInt("r");
    _g = in.getInt("g");
    _b = in.getInt("b");
    _actionIdList = in.getIntArray("actionIdList");
    _x = in.getInt("x");
    _y = in.getInt("y");
    _width = in.getInt("width");
    _height = in.getInt("height");
    _collapsed = in.getBool("collapsed");
    return true;
}

}  // namespace zerv::data
