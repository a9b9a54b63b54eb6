#include "data/ObjectAroundCharacterViewSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectAroundCharacterViewSettingData> ObjectAroundCharacterViewSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectAroundCharacterViewSettingData> record(new ObjectAroundCharacterViewSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectAroundCharacterViewSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _tileOn = in.getBool("tileOn");
    _objectOn = in.getBool("objectOn");
    _viewType = static_cast<EnumViewType>(in.getInt("viewType"));
    _multiplyFill = in.getBool("multiplyFill");
    _fillA = in.getInt("fillA");
    _fillR = in.getInt("fillR");
    _fillG = in.getInt("fillG");
    _fillB = in.getInt("fillB");
    _transparency = in.getInt("transparency");
    _width = in.getInt("width");
    _height = in.getInt("height");
    return true;
}

}  // namespace zerv::data
