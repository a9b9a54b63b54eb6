#include "data/ObjectViewportLightSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectViewportLightSettingData> ObjectViewportLightSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectViewportLightSettingData> record(new ObjectViewportLightSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectViewportLightSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    _name = in.getString("name");
    _viewport = in.getBool("viewport");
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt("objectSwitchId");
    _systemSwitchId = in.getInt("systemSwitchId");
    _angleRange = in.getInt("angleRange");
    _radius = in.getInt("radius");
    _scaleX = in.getInt("scaleX");
    _scaleY = in.getInt("scaleY");
    _rotation = in.getDouble("rotation");
    _coloring = in.getBool("coloring");
    _a = in.getInt("a");
    _r = in.getInt("r");
    _g = in.getInt("g");
    _b = in.getInt("b");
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
