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
    _moveSpeedChanged = in.getBool("moveSpeedChanged");
    _moveSpeedChange = in.getDouble("moveSpeedChange");
    _moveXFlag = in.getBool("moveXFlag");
    _moveX = in.getDouble("moveX");
    _moveYFlag = in.getBool("moveYFlag");
    _moveY = in.getDouble("moveY");
    _jumpChanged = in.getBool("jumpChanged");
    _jumpChange = in.getDouble("jumpChange");
    _slipChanged = in.getBool("slipChanged");
    _slipChange = in.getDouble("slipChange");
    _getDead = in.getBool("getDead");
    _hpChanged = in.getBool("hpChanged");
    _hpChange = in.getDouble("hpChange");
    _triggerPeriodically = in.getBool("triggerPeriodically", _triggerPeriodically);
    _triggerPeriod = in.getDouble("triggerPeriod", _triggerPeriod);
    _gravityEffectChanged = in.getBool("gravityEffectChanged");
    _gravityEffectChange = in.getInt("gravityEffectChange");
    _physicsFriction = in.getDouble("physicsFriction");
    _physicsRepulsion = in.getDouble("physicsRepulsion");
    return true;
}

}  // namespace zerv::data
