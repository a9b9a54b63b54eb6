#include <string>

#include "data/ObjectViewportLightSettingData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<ObjectViewportLightSettingData> ObjectViewportLightSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectViewportLightSettingData> record(new ObjectViewportLightSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectViewportLightSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    const std::string record = "viewport light setting " + std::to_string(_id);
    _name = in.getString("name");
    _viewport = in.getBool("viewport");
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt("objectSwitchId");
    _systemSwitchId = in.getInt("systemSwitchId");
    _angleRange = in.getInt("angleRange");
    _radius = in.getInt("radius");
    constexpr int percent = static_cast<int>(PERCENT_LIMIT);
    _scaleX = readIntWithin(in, record, "scaleX", -percent, percent, 0);
    _scaleY = readIntWithin(in, record, "scaleY", -percent, percent, 0);
    _rotation = in.getDouble("rotation");
    _coloring = in.getBool("coloring");
    _a = readIntWithin(in, record, "a", 0, COLOR_CHANNEL_MAX, 0);
    _r = readIntWithin(in, record, "r", 0, COLOR_CHANNEL_MAX, 0);
    _g = readIntWithin(in, record, "g", 0, COLOR_CHANNEL_MAX, 0);
    _b = readIntWithin(in, record, "b", 0, COLOR_CHANNEL_MAX, 0);
    _intensityFlag = false;
    _intensityOffset = 0;
    _defocusCircumferenceFlag = in.getBool("defocusCircumferenceFlag");
    _defocusCircumference = in.getInt("defocusCircumference");
    _defocusSideFlag = false;
    _defocusSide = 0;
    _positionType = static_cast<EnumPositionType>(in.getInt("positionType"));
    _connectionId = in.getInt("connectionId");
    _adjustX = in.getInt("adjustX");
    _adjustY = in.getInt("adjustY");
    return true;
}

}  // namespace zerv::data
