#include "data/ObjectFireBulletSettingData.h"

#include <cstdint>
#include <string>

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {
namespace {

constexpr int MAX_BULLET_COUNT = 10000;
// 200000 / 300 s, about 11 minutes; MAX_BULLET_COUNT of them fit an int.
constexpr int MAX_BULLET_INTERVAL300 = 200000;
static_assert(int64_t{MAX_BULLET_COUNT} * MAX_BULLET_INTERVAL300 < INT32_MAX);

}  // namespace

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
    // A shot's bullets are queued one by one, delayed by their index times
    // the interval: both are bounded so that the queue and the delays fit.
    const std::string record = "bullet setting " + std::to_string(_id);
    _fireBulletCount = readIntWithin(in, record, "fireBulletCount", 0, MAX_BULLET_COUNT, 0);
    _bulletInterval300 = readIntWithin(in, record, "bulletInterval300", 0, MAX_BULLET_INTERVAL300, 0);
    _dispBulletCount = readIntWithin(in, record, "dispBulletCount", 0, MAX_BULLET_COUNT, 0);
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
        readIntWithin(in, record, "followLockedObjectStartDelayStart300", 0, DURATION300_LIMIT,
                      _followLockedObjectStartDelayStart300);
    _followLockedObjectStartDelayEnd300 =
        readIntWithin(in, record, "followLockedObjectStartDelayEnd300", 0, DURATION300_LIMIT,
                      _followLockedObjectStartDelayEnd300);
    _followObjectInsideCameraPerformance = in.getInt("followObjectInsideCameraPerformance");
    _followObjectInsideCameraStartDelayStart300 =
        readIntWithin(in, record, "followObjectInsideCameraStartDelayStart300", 0, DURATION300_LIMIT,
                      _followObjectInsideCameraStartDelayStart300);
    _followObjectInsideCameraStartDelayEnd300 =
        readIntWithin(in, record, "followObjectInsideCameraStartDelayEnd300", 0, DURATION300_LIMIT,
                      _followObjectInsideCameraStartDelayEnd300);
    _followObjectInsideCameraTargetObjectGroupBit = in.getInt("followObjectInsideCameraTargetObjectGroupBit");
    _boomerangTurnDuration300 = readIntWithin(in, record, "boomerangTurnDuration300", 0, DURATION300_LIMIT,
                                              _boomerangTurnDuration300);
    _boomerangDecelBeforeTurn = in.getBool("boomerangDecelBeforeTurn", _boomerangDecelBeforeTurn);
    _boomerangComebackPerformance = in.getInt("boomerangComebackPerformance");
    _boomerangTurnWhenTouchingWall =
        in.getBool("boomerangTurnWhenTouchingWall", _boomerangTurnWhenTouchingWall);
    _freeBulletGravityFlag = in.getBool("freeBulletGravityFlag");
    _freeBulletGravity =
        readDoubleWithin(in, record, "freeBulletGravity", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    _freeBulletMoveSpeedFlag = in.getBool("freeBulletMoveSpeedFlag");
    _freeBulletMoveSpeed =
        readDoubleWithin(in, record, "freeBulletMoveSpeed", -PERCENT_LIMIT, PERCENT_LIMIT, 0.0);
    return true;
}

}  // namespace zerv::data
