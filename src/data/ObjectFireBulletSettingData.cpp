#include "data/ObjectFireBulletSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectFireBulletSettingData> ObjectFireBulletSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectFireBulletSettingData> record(new ObjectFireBulletSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectFireBulletSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    _name = in.getString("name");
    _bulletChild = in.getBool("bulletChild");
    _bulletObjectId = in.getInt("bulletObjectId");
    _fireBulletCount = in.getInt("fireBulletCount");
    _bulletInterval300 = in.getInt("bulletInterval300");
    _dispBulletCount = in.getInt("dispBulletCount");
    _dispBulletUnlimited = in.getBool("dispBulletUnlimited");
    _initialBulletLocus = static_cast<EnumInitialBulletLocus>(
        in.getInt("initialBulletLocus", static_cast<int>(_initialBulletLocus)));
    _nextBulletLocus =
        static_cast<EnumNextBulletLocus>(in.getInt("nextBulletLocus", static_cast<int>(_nextBulletLocus)));
    _setActionDirectionToFireObjectDirection = in.getBool("setActionDirectionToFireObjectDirection");
    _towardObjectGroupBit = in.getInt("towardObjectGroupBit");
    _oneDirectionAngle = in.getInt("oneDirectionAngle");
    _oneDirectionSpreadRange = in.getInt("oneDirectionSpreadRange");
    _oneDirectionSpreadType = static_cast<EnumSpreadType>(in.getInt("oneDirectionSpreadType"));
    _followLockedObjectPerformance = in.getInt("followLockedObjectPerformance");
    _followLockedObjectStartDelayStart300 =
        in.getInt("followLockedObjectStartDelayStart300", _followLockedObjectStartDelayStart300);
    _followLockedObjectStartDelayEnd300 =
        in.getInt("followLockedObjectStartDelayEnd300", _followLockedObjectStartDelayEnd300);
    _followObjectInsideCameraPerformance = in.getInt("followObjectInsideCameraPerformance");
    _followObjectInsideCameraStartDelayStart300 =
        in.getInt("followObjectInsideCameraStartDelayStart300", _followObjectInsideCameraStartDelayStart300);
    _followObjectInsideCameraStartDelayEnd300 =
        in.getInt("followObjectInsideCameraStartDelayEnd300", _followObjectInsideCameraStartDelayEnd300);
    _followObjectInsideCameraTargetObjectGroupBit = in.getInt("followObjectInsideCameraTargetObjectGroupBit");
    _boomerangTurnDuration300 = in.getInt("boomerangTurnDuration300", _boomerangTurnDuration300);
    _boomerangDecelBeforeTurn = in.getBool("boomerangDecelBeforeTurn", _boomerangDecelBeforeTurn);
    _boomerangComebackPerformance = in.getInt("boomerangComebackPerformance");
    _boomerangTurnWhenTouchingWall =
        in.getBool("boomerangTurnWhenTouchingWall", _boomerangTurnWhenTouchingWall);
    _freeBulletGravityFlag = in.getBool("freeBulletGravityFlag");
    _freeBulletGravity = in.getDouble("freeBulletGravity");
    _freeBulletMoveSpeedFlag = in.getBool("freeBulletMoveSpeedFlag");
    _freeBulletMoveSpeed = in.getDouble("freeBulletMoveSpeed");
    return true;
}

}  // namespace zerv::data
