#include "data/OthersCameraData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<OthersCameraData> OthersCameraData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersCameraData> record(new OthersCameraData());
    return record->init(json) ? record : nullptr;
}

bool OthersCameraData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _initialPlayerPosition = in.getBool("initialPlayerPosition");
    constexpr int place = static_cast<int>(COORDINATE_LIMIT);
    constexpr int extent = static_cast<int>(EXTENT_LIMIT);
    _x = readIntWithin(in, "camera", "x", -place, place, 0);
    _y = readIntWithin(in, "camera", "y", -place, place, 0);
    _width = readIntWithin(in, "camera", "width", 0, extent, 0);
    _height = readIntWithin(in, "camera", "height", 0, extent, 0);
    _followTargetType = static_cast<EnumFollowTargetType>(in.getInt("followTargetType"));
    _objectId = in.getInt("objectId");
    _courseScenePartId = in.getInt("courseScenePartId");
    _startPointId = in.getInt("startPointId");
    _scrollToShowAllPlayers = in.getBool("scrollToShowAllPlayers");
    _scaleToShowAllPlayers = in.getBool("scaleToShowAllPlayers");
    _maxScaling = readDoubleWithin(in, "camera", "maxScaling", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _switchObjectId = in.getInt("switchObjectId");
    _switchQualifierId = in.getInt("switchQualifierId");
    _switchId = in.getInt("switchId");
    return true;
}

}  // namespace zerv::data
