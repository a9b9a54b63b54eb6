#include "data/OthersSlopeData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<OthersSlopeData> OthersSlopeData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersSlopeData> record(new OthersSlopeData());
    return record->init(json) ? record : nullptr;
}

bool OthersSlopeData::init(const rapidjson::Value& json) {
    JsonReader in(json, "slope");
    // Ends are places in the scene, which a float keeps to the pixel.
    _startX = in.getDouble(NumberKind::Coordinate, "startX", 0.0);
    _startY = in.getDouble(NumberKind::Coordinate, "startY", 0.0);
    _endX = in.getDouble(NumberKind::Coordinate, "endX", 0.0);
    _endY = in.getDouble(NumberKind::Coordinate, "endY", 0.0);
    _passableFromUpper = in.getBool("passableFromUpper");
    _passableFromLower = in.getBool("passableFromLower");
    _objectGroupBit = in.getInt(NumberKind::Bits, "objectGroupBit", _objectGroupBit);
    // Changes given to objects on the slope: percents, speeds and friction a
    // frame can integrate, an HP step and a period; a value refused reads as
    // an absent one.
    _moveSpeedChanged = in.getBool("moveSpeedChanged");
    _moveSpeedChange = in.getDouble(NumberKind::Percent, "moveSpeedChange", 0.0);
    _moveXFlag = in.getBool("moveXFlag");
    _moveX = in.getDouble(NumberKind::Physics, "moveX", 0.0);
    _moveYFlag = in.getBool("moveYFlag");
    _moveY = in.getDouble(NumberKind::Physics, "moveY", 0.0);
    _jumpChanged = in.getBool("jumpChanged");
    _jumpChange = in.getDouble(NumberKind::Percent, "jumpChange", 0.0);
    _slipChanged = in.getBool("slipChanged");
    _slipChange = in.getDouble(NumberKind::Percent, "slipChange", 0.0);
    _getDead = in.getBool("getDead");
    _hpChanged = in.getBool("hpChanged");
    _hpChange = in.getDouble(NumberKind::Whole, "hpChange", 0.0);
    _triggerPeriodically = in.getBool("triggerPeriodically", _triggerPeriodically);
    _triggerPeriod =
        in.getDouble(NumberKind::Seconds, "triggerPeriod", _triggerPeriod);
    _gravityEffectChanged = in.getBool("gravityEffectChanged");
    _gravityEffectChange = in.getInt(NumberKind::Percent, "gravityEffectChange");
    _physicsFriction = in.getDouble(NumberKind::Physics, "physicsFriction", 0.0);
    _physicsRepulsion = in.getDouble(NumberKind::Physics, "physicsRepulsion", 0.0);
    return true;
}

}  // namespace zerv::data
