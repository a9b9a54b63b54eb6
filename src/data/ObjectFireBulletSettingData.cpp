/*
 * Reads one bullet setting of an object from JSON, with local limits on bullet counts and
 * intervals. create allocates the record and init fills it, returning true on its single path, so
 * a record comes back without any key being required here. The values for every kind of path are
 * read together, whichever path is selected, and nothing is cross-checked between fields.
 */
#include "data/ObjectFireBulletSettingData.h"

#include <cstdint>
#include <string>

#include "data/JsonReader.h"

namespace zerv::data {
namespace {

// A shot's bullets are queued one by one, delayed by their index times the
// interval: both are bounded so that the queue and the delays fit.
constexpr NumberKind BULLET_COUNT{"bullet count", 0.0, 10000.0};
// 200000 / 300 s, about 11 minutes; BULLET_COUNT of them fit an int.
constexpr NumberKind BULLET_INTERVAL300{"bullet interval (1/300 s)", 0.0, 200000.0};
// The longest delay is bounded by 10000 * 200000 = 2,000,000,000, just under INT32_MAX
// (2,147,483,647). Raising either limit by a tenth gives 2,200,000,000 and stops the build, so one
// can only grow much if the other shrinks.
static_assert(BULLET_COUNT.hi * BULLET_INTERVAL300.hi < INT32_MAX);

}  // namespace

engine::RefPtr<ObjectFireBulletSettingData> ObjectFireBulletSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectFireBulletSettingData> record(new ObjectFireBulletSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectFireBulletSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "bullet setting");
    // Read unsigned to match the uint32_t field, unlike bulletObjectId below, which is a plain
    // int. It comes first because setRecordId needs the value.
    _id = in.getUint(NumberKind::Id, "id");
    in.setRecordId(_id);
    _name = in.getString("name");
    _bulletChild = in.getBool("bulletChild");
    _bulletObjectId = in.getInt(NumberKind::Id, "bulletObjectId");
    _fireBulletCount = in.getInt(BULLET_COUNT, "fireBulletCount");
    _bulletInterval300 = in.getInt(BULLET_INTERVAL300, "bulletInterval300");
    // Shares the limit of fireBulletCount, and is kept as read even when dispBulletUnlimited is
    // true.
    _dispBulletCount = in.getInt(BULLET_COUNT, "dispBulletCount");
    _dispBulletUnlimited = in.getBool("dispBulletUnlimited");
    // The third argument is the field's own initial value, 0 on a new record, so the header's
    // initializer stays the one place that sets it. The cast to int is needed because a scoped
    // enum does not convert by itself.
    _initialBulletLocus = static_cast<EnumInitialBulletLocus>(
        in.getInt(NumberKind::Selector, "initialBulletLocus", static_cast<int>(_initialBulletLocus)));
    _nextBulletLocus =
        static_cast<EnumNextBulletLocus>(in.getInt(NumberKind::Selector, "nextBulletLocus", static_cast<int>(_nextBulletLocus)));
    _setActionDirectionToFireObjectDirection = in.getBool("setActionDirectionToFireObjectDirection");
    _towardObjectGroupBit = in.getInt(NumberKind::Bits, "towardObjectGroupBit");
    _oneDirectionAngle = in.getInt(NumberKind::Angle, "oneDirectionAngle");
    _oneDirectionSpreadRange = in.getInt(NumberKind::Angle, "oneDirectionSpreadRange");
    _oneDirectionSpreadType = static_cast<EnumSpreadType>(in.getInt(NumberKind::Selector, "oneDirectionSpreadType"));
    _followLockedObjectPerformance = in.getInt(NumberKind::Selector, "followLockedObjectPerformance");
    _followLockedObjectStartDelayStart300 =
        in.getInt(NumberKind::Duration300, "followLockedObjectStartDelayStart300", _followLockedObjectStartDelayStart300);
    _followLockedObjectStartDelayEnd300 =
        in.getInt(NumberKind::Duration300, "followLockedObjectStartDelayEnd300", _followLockedObjectStartDelayEnd300);
    _followObjectInsideCameraPerformance = in.getInt(NumberKind::Selector, "followObjectInsideCameraPerformance");
    _followObjectInsideCameraStartDelayStart300 =
        in.getInt(NumberKind::Duration300, "followObjectInsideCameraStartDelayStart300", _followObjectInsideCameraStartDelayStart300);
    _followObjectInsideCameraStartDelayEnd300 =
        in.getInt(NumberKind::Duration300, "followObjectInsideCameraStartDelayEnd300", _followObjectInsideCameraStartDelayEnd300);
    _followObjectInsideCameraTargetObjectGroupBit = in.getInt(NumberKind::Bits, "followObjectInsideCameraTargetObjectGroupBit");
    _boomerangTurnDuration300 = in.getInt(NumberKind::Duration300, "boomerangTurnDuration300", _boomerangTurnDuration300);
    _boomerangDecelBeforeTurn = in.getBool("boomerangDecelBeforeTurn", _boomerangDecelBeforeTurn);
    _boomerangComebackPerformance = in.getInt(NumberKind::Selector, "boomerangComebackPerformance");
    _boomerangTurnWhenTouchingWall =
        in.getBool("boomerangTurnWhenTouchingWall", _boomerangTurnWhenTouchingWall);
    // The flag and its value are read independently: a gravity given with the flag off is still
    // stored, and the same holds for the move speed below.
    _freeBulletGravityFlag = in.getBool("freeBulletGravityFlag");
    _freeBulletGravity =
        in.getDouble(NumberKind::Percent, "freeBulletGravity", 0.0);
    _freeBulletMoveSpeedFlag = in.getBool("freeBulletMoveSpeedFlag");
    _freeBulletMoveSpeed =
        in.getDouble(NumberKind::Percent, "freeBulletMoveSpeed", 0.0);
    return true;
}

}  // namespace zerv::data
