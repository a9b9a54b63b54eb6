#include "data/ObjectActionGroupData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionGroupData> ObjectActionGroupData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionGroupData> group(new ObjectActionGroupData());
    return group->init(json) ? group : nullptr;
}

bool ObjectActionGroupData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    _name = in.getString("name");
    _actionIdList = in.getIntArray("actionIdList");
    _x = in.getFloat("x");
    _y = in.getFloat("y");
    _width = in.getFloat("width");
    _height = in.getFloat("height");
    return true;
}

}  // namespace zerv::data
