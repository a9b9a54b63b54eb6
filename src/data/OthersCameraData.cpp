/*
 * Fills a camera record from one JSON object: create allocates it and init reads the members
 * through a JsonReader, naming the kind of number expected for each.
 */
#include "data/OthersCameraData.h"

#include "data/JsonReader.h"
#include "data/NumberKind.h"

namespace zerv::data {

engine::RefPtr<OthersCameraData> OthersCameraData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersCameraData> record(new OthersCameraData());
    return record->init(json) ? record : nullptr;
}

bool OthersCameraData::init(const rapidjson::Value& json) {
    JsonReader in(json, "camera");
    _initialPlayerPosition = in.getBool("initialPlayerPosition");
    _x = in.getInt(NumberKind::Coordinate, "x");
    _y = in.getInt(NumberKind::Coordinate, "y");
    _width = in.getInt(NumberKind::Extent, "width");
    _height = in.getInt(NumberKind::Extent, "height");
    // The file holds the target as a number, 0 player, 1 object, 2 course, 3 fixed, so renumbering
    // the enum would change what stored cameras follow.
    _followTargetType = static_cast<EnumFollowTargetType>(in.getInt(NumberKind::Selector, "followTargetType"));
    _objectId = in.getInt(NumberKind::Id, "objectId");
    _courseScenePartId = in.getInt(NumberKind::Id, "courseScenePartId");
    _startPointId = in.getInt(NumberKind::Id, "startPointId");
    _scrollToShowAllPlayers = in.getBool("scrollToShowAllPlayers");
    _scaleToShowAllPlayers = in.getBool("scaleToShowAllPlayers");
    _maxScaling = in.getDouble(NumberKind::Scaling, "maxScaling", 0.0);
    _switchObjectId = in.getInt(NumberKind::Id, "switchObjectId");
    _switchQualifierId = in.getInt(NumberKind::Id, "switchQualifierId");
    _switchId = in.getInt(NumberKind::Id, "switchId");
    // No member is checked after reading, so this is the one result and create does not reach its
    // null branch.
    return true;
}

}  // namespace zerv::data
