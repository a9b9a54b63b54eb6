#include "data/OthersSlopeData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<OthersSlopeData> OthersSlopeData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersSlopeData> record(new OthersSlopeData());
    return record->init(json) ? record : nullptr;
}

bool OthersSlopeData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    // Ends are places in the scene, which a float keeps to the pixel.
    _startX = readDoubleWithin(in, "slope", "startX", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _startY = readDoubleWithin(in, "slope", "startY", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _endX = readDoubleWithin(in, "slope", "endX", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _endY = readDoubleWithin(in, "slope", "endY", -COORDINATE_LIMIT, COORDINATE_LIMIT, 0.0);
    _passableFromUpper = in.getBool("passableFromUpper");
    _passableFromLower = in.getBool("passableFromLower");
    _objectGroupBit = in.getInt("objectGroupBit", _objectGroupBit);
    // Changes given to objects on the slope: percents, speeds and friction a
    // frame can integrate, an HP step and a period; a value refused reads as
    // an absent one.
    _moveSpeedChanged = in.getBool("moveSpeedChanged");
    _moveSpeedChange = readDoubleWithin(in, "slope", "moveSpeedChange", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _moveXFlag = in.getBool("moveXFlag");
    _moveX = readDoubleWithin(in, "slope", "moveX", -PHYSICS_LIMIT, PHYSICS_LIMIT, 0.0);
    _moveYFlag = in.getBool("moveYFlag");
    _moveY = readDoubleWithin(in, "slope", "moveY", -PHYSICS_LIMIT, PHYSICS_LIMIT, 0.0);
    _jumpChanged = in.getBool("jumpChanged");
    _jumpChange = readDoubleWithin(in, "slope", "jumpChange", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _slipChanged = in.getBool("slipChanged");
    _slipChange = readDoubleWithin(in, "slope", "slipChange", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _getDead = in.getBool("getDead");
    _hpChanged = in.getBool("hpChanged");
    _hpChange = readDoubleWithin(in, "slope", "hpChange", -WHOLE_CHANGE_LIMIT, WHOLE_CHANGE_LIMIT, 0.0);
    _triggerPeriodically = in.getBool("triggerPeriodically", _triggerPeriodically);
    _triggerPeriod =
        readDoubleWithin(in, "slope", "triggerPeriod", 0.0, DURATION_SECONDS_LIMIT, _triggerPeriod);
    _gravityEffectChanged = in.getBool("gravityEffectChanged");
    constexpr int percent = static_cast<int>(PERCENT_LIMIT);
    _gravityEffectChange = readIntWithin(in, "slope", "gravityEffectChange", -percent, percent, 0);
    _physicsFriction = readDoubleWithin(in, "slope", "physicsFriction", -PHYSICS_LIMIT, PHYSICS_LIMIT, 0.0);
    _physicsRepulsion = readDoubleWithin(in, "slope", "physicsRepulsion", -PHYSICS_LIMIT, PHYSICS_LIMIT, 0.0);
    return true;
}

}  // namespace zerv::data
