/*
 * Fills a loop record from one JSON object, taking places and radius as doubles and the rotation
 * as a whole number.
 */
#include "data/OthersLoopData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<OthersLoopData> OthersLoopData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersLoopData> record(new OthersLoopData());
    return record->init(json) ? record : nullptr;
}

bool OthersLoopData::init(const rapidjson::Value& json) {
    JsonReader in(json, "loop");
    _x = in.getDouble(NumberKind::Coordinate, "x", 0.0);
    _y = in.getDouble(NumberKind::Coordinate, "y", 0.0);
    _rotation = in.getInt(NumberKind::Angle, "rotation");
    _radius = in.getDouble(NumberKind::Extent, "radius", 0.0);
    _startX = in.getDouble(NumberKind::Coordinate, "startX", 0.0);
    _startY = in.getDouble(NumberKind::Coordinate, "startY", 0.0);
    _endX = in.getDouble(NumberKind::Coordinate, "endX", 0.0);
    _endY = in.getDouble(NumberKind::Coordinate, "endY", 0.0);
    _needMoveFlag = in.getBool("needMoveFlag");
    // Read whether or not needMoveFlag is set, so a value here does not show that the flag is on.
    _needMove = in.getInt(NumberKind::Selector, "needMove");
    _moveToEnd = in.getBool("moveToEnd");
    _disabledFromRight = in.getBool("disabledFromRight");
    _disabledFromLeft = in.getBool("disabledFromLeft");
    // The display priority has not been touched and is still 0; whoever owns the record sets it
    // after create.
    return true;
}

}  // namespace zerv::data
