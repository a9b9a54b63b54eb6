#include "data/OthersCameraData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<OthersCameraData> OthersCameraData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersCameraData> record(new OthersCameraData());
    return record->init(json) ? record : nullptr;
}

bool OthersCameraData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _initialPlayerPosition = in.getBool("initialPlayerPosition");
    _x = in.getInt("x");
    _y = in.getInt("y");
    _width = in.getInt("width");
    _height = in.getInt("height");
    _followTargetType = static_cast<EnumFollowTargetType>(in.getInt("followTargetType"));
    _objectId = in.getInt("objectId");
    _courseScenePartId = in.getInt("courseScenePartId");
    _startPointId = in.getInt("startPointId");
    _scrollToShowAllPlayers = in.getBool("scrollToShowAllPlayers");
    _scaleToShowAllPlayers = in.getBool("scaleToShowAllPlayers");
    _maxScaling = in.getDouble("maxScaling");
    _switchObjectId = in.getInt("switchObjectId");
    _switchQualifierId = in.getInt("switchQualifierId");
    _switchId = in.getInt("switchId");
    return true;
}

}  // namespace zerv::data
