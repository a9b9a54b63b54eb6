/*
 * Loads one viewport light setting from JSON: its switch choice, shape, colour, edge blur and
 * placement. create() allocates the record and init() fills it in a single pass, mostly from the
 * JSON but with a few fields set to constants.
 */
#include <string>

#include "data/ObjectViewportLightSettingData.h"

#include "data/JsonReader.h"
#include "data/NumberKind.h"

namespace zerv::data {

engine::RefPtr<ObjectViewportLightSettingData> ObjectViewportLightSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectViewportLightSettingData> record(new ObjectViewportLightSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectViewportLightSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "viewport light setting");
    _id = in.getUint(NumberKind::Id, "id");
    // Given to the reader ahead of the other members, once the id is known.
    in.setRecordId(_id);
    _name = in.getString("name");
    _viewport = in.getBool("viewport");
    _objectSwitch = in.getBool("objectSwitch");
    _objectSwitchId = in.getInt(NumberKind::Id, "objectSwitchId");
    _systemSwitchId = in.getInt(NumberKind::Id, "systemSwitchId");
    _angleRange = in.getInt(NumberKind::Angle, "angleRange");
    _radius = in.getInt(NumberKind::Extent, "radius");
    _scaleX = in.getInt(NumberKind::Scaling, "scaleX");
    _scaleY = in.getInt(NumberKind::Scaling, "scaleY");
    // Unlike angleRange, the rotation is read as a double, so it can hold a fraction of a unit.
    _rotation = in.getDouble(NumberKind::Angle, "rotation");
    _coloring = in.getBool("coloring");
    _a = in.getInt(NumberKind::ColorChannel, "a", 0);
    _r = in.getInt(NumberKind::ColorChannel, "r", 0);
    _g = in.getInt(NumberKind::ColorChannel, "g", 0);
    _b = in.getInt(NumberKind::ColorChannel, "b", 0);
    // Intensity is not taken from the JSON: it is off with offset 0 in every loaded record.
    _intensityFlag = false;
    _intensityOffset = 0;
    _defocusCircumferenceFlag = in.getBool("defocusCircumferenceFlag");
    _defocusCircumference = in.getInt(NumberKind::Percent, "defocusCircumference");
    // Side defocus is likewise fixed at off and 0, while the circumference values above are read.
    _defocusSideFlag = false;
    _defocusSide = 0;
    // The number is cast without a range check, so code that switches on the position type can
    // meet an unnamed value.
    _positionType = static_cast<EnumPositionType>(in.getInt(NumberKind::Selector, "positionType"));
    _connectionId = in.getInt(NumberKind::Id, "connectionId");
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    return true;
}

}  // namespace zerv::data
