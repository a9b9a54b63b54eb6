#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One bullet setting of an object: which object is fired as the bullet, how many and how often, and the path
// the bullets take (straight, homing, boomerang or free).
class ObjectFireBulletSettingData : public engine::Ref {
public:
    // Stored as read; the runtime gives the values their meaning.
    enum class EnumInitialBulletLocus : int32_t {};
    enum class EnumNextBulletLocus : int32_t {};
    enum class EnumSpreadType : int32_t {};

    static engine::RefPtr<ObjectFireBulletSettingData> create(const rapidjson::Value& json);

    // The setting id.
    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // The setting name.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // The object fired as the bullet.
    int getBulletObjectId() const { return _bulletObjectId; }
    void setBulletObjectId(int bulletObjectId) { _bulletObjectId = bulletObjectId; }
    // The bullet is a child of the firing object.
    bool getBulletChild() const { return _bulletChild; }
    void setBulletChild(bool bulletChild) { _bulletChild = bulletChild; }
    // Bullets per shot.
    int getFireBulletCount() const { return _fireBulletCount; }
    void setFireBulletCount(int fireBulletCount) { _fireBulletCount = fireBulletCount; }
    // Interval between bullets, in 1/300 s.
    int getBulletInterval300() const { return _bulletInterval300; }
    void setBulletInterval300(int bulletInterval300) { _bulletInterval300 = bulletInterval300; }
    // Limit on the bullets shown at once.
    int getDispBulletCount() const { return _dispBulletCount; }
    void setDispBulletCount(int dispBulletCount) { _dispBulletCount = dispBulletCount; }
    // The limit does not apply.
    bool getDispBulletUnlimited() const { return _dispBulletUnlimited; }
    void setDispBulletUnlimited(bool dispBulletUnlimited) { _dispBulletUnlimited = dispBulletUnlimited; }
    // Kind of the initial path.
    EnumInitialBulletLocus getInitialBulletLocus() const { return _initialBulletLocus; }
    void setInitialBulletLocus(EnumInitialBulletLocus initialBulletLocus) {
        _initialBulletLocus = initialBulletLocus;
    }
    // Kind of the following path.
    EnumNextBulletLocus getNextBulletLocus() const { return _nextBulletLocus; }
    void setNextBulletLocus(EnumNextBulletLocus nextBulletLocus) { _nextBulletLocus = nextBulletLocus; }
    // The bullet's action direction is the firing object's direction.
    bool getSetActionDirectionToFireObjectDirection() const {
        return _setActionDirectionToFireObjectDirection;
    }
    void setSetActionDirectionToFireObjectDirection(bool setActionDirectionToFireObjectDirection) {
        _setActionDirectionToFireObjectDirection = setActionDirectionToFireObjectDirection;
    }
    // Object groups the bullet heads for, bit g for group g.
    int getTowardObjectGroupBit() const { return _towardObjectGroupBit; }
    void setTowardObjectGroupBit(int towardObjectGroupBit) { _towardObjectGroupBit = towardObjectGroupBit; }
    // Angle of one-direction firing.
    int getOneDirectionAngle() const { return _oneDirectionAngle; }
    void setOneDirectionAngle(int oneDirectionAngle) { _oneDirectionAngle = oneDirectionAngle; }
    // Spread range of one-direction firing.
    int getOneDirectionSpreadRange() const { return _oneDirectionSpreadRange; }
    void setOneDirectionSpreadRange(int oneDirectionSpreadRange) {
        _oneDirectionSpreadRange = oneDirectionSpreadRange;
    }
    // Kind of spread.
    EnumSpreadType getOneDirectionSpreadType() const { return _oneDirectionSpreadType; }
    void setOneDirectionSpreadType(EnumSpreadType oneDirectionSpreadType) {
        _oneDirectionSpreadType = oneDirectionSpreadType;
    }
    // Homing performance towards a locked object.
    int getFollowLockedObjectPerformance() const { return _followLockedObjectPerformance; }
    void setFollowLockedObjectPerformance(int followLockedObjectPerformance) {
        _followLockedObjectPerformance = followLockedObjectPerformance;
    }
    // Range of the delay before that homing starts, in 1/300 s.
    int getFollowLockedObjectStartDelayStart300() const { return _followLockedObjectStartDelayStart300; }
    void setFollowLockedObjectStartDelayStart300(int followLockedObjectStartDelayStart300) {
        _followLockedObjectStartDelayStart300 = followLockedObjectStartDelayStart300;
    }
    int getFollowLockedObjectStartDelayEnd300() const { return _followLockedObjectStartDelayEnd300; }
    void setFollowLockedObjectStartDelayEnd300(int followLockedObjectStartDelayEnd300) {
        _followLockedObjectStartDelayEnd300 = followLockedObjectStartDelayEnd300;
    }
    // Homing performance towards an object inside the camera.
    int getFollowObjectInsideCameraPerformance() const { return _followObjectInsideCameraPerformance; }
    void setFollowObjectInsideCameraPerformance(int followObjectInsideCameraPerformance) {
        _followObjectInsideCameraPerformance = followObjectInsideCameraPerformance;
    }
    // Range of its start delay, in 1/300 s.
    int getFollowObjectInsideCameraStartDelayStart300() const {
        return _followObjectInsideCameraStartDelayStart300;
    }
    void setFollowObjectInsideCameraStartDelayStart300(int followObjectInsideCameraStartDelayStart300) {
        _followObjectInsideCameraStartDelayStart300 = followObjectInsideCameraStartDelayStart300;
    }
    int getFollowObjectInsideCameraStartDelayEnd300() const {
        return _followObjectInsideCameraStartDelayEnd300;
    }
    void setFollowObjectInsideCameraStartDelayEnd300(int followObjectInsideCameraStartDelayEnd300) {
        _followObjectInsideCameraStartDelayEnd300 = followObjectInsideCameraStartDelayEnd300;
    }
    // Object groups it homes on, bit g for group g.
    int getFollowObjectInsideCameraTargetObjectGroupBit() const {
        return _followObjectInsideCameraTargetObjectGroupBit;
    }
    void setFollowObjectInsideCameraTargetObjectGroupBit(int followObjectInsideCameraTargetObjectGroupBit) {
        _followObjectInsideCameraTargetObjectGroupBit = followObjectInsideCameraTargetObjectGroupBit;
    }
    // Time until a boomerang turns, in 1/300 s.
    int getBoomerangTurnDuration300() const { return _boomerangTurnDuration300; }
    void setBoomerangTurnDuration300(int boomerangTurnDuration300) {
        _boomerangTurnDuration300 = boomerangTurnDuration300;
    }
    // A boomerang slows down before it turns.
    bool getBoomerangDecelBeforeTurn() const { return _boomerangDecelBeforeTurn; }
    void setBoomerangDecelBeforeTurn(bool boomerangDecelBeforeTurn) {
        _boomerangDecelBeforeTurn = boomerangDecelBeforeTurn;
    }
    // How strongly a boomerang comes back.
    int getBoomerangComebackPerformance() const { return _boomerangComebackPerformance; }
    void setBoomerangComebackPerformance(int boomerangComebackPerformance) {
        _boomerangComebackPerformance = boomerangComebackPerformance;
    }
    // A boomerang turns when it touches a wall.
    bool getBoomerangTurnWhenTouchingWall() const { return _boomerangTurnWhenTouchingWall; }
    void setBoomerangTurnWhenTouchingWall(bool boomerangTurnWhenTouchingWall) {
        _boomerangTurnWhenTouchingWall = boomerangTurnWhenTouchingWall;
    }
    // freeBulletGravity applies to a free bullet.
    bool getFreeBulletGravityFlag() const { return _freeBulletGravityFlag; }
    void setFreeBulletGravityFlag(bool freeBulletGravityFlag) {
        _freeBulletGravityFlag = freeBulletGravityFlag;
    }
    // Gravity of a free bullet.
    double getFreeBulletGravity() const { return _freeBulletGravity; }
    void setFreeBulletGravity(double freeBulletGravity) { _freeBulletGravity = freeBulletGravity; }
    // freeBulletMoveSpeed applies to a free bullet.
    bool getFreeBulletMoveSpeedFlag() const { return _freeBulletMoveSpeedFlag; }
    void setFreeBulletMoveSpeedFlag(bool freeBulletMoveSpeedFlag) {
        _freeBulletMoveSpeedFlag = freeBulletMoveSpeedFlag;
    }
    // Speed of a free bullet.
    double getFreeBulletMoveSpeed() const { return _freeBulletMoveSpeed; }
    void setFreeBulletMoveSpeed(double freeBulletMoveSpeed) { _freeBulletMoveSpeed = freeBulletMoveSpeed; }

private:
    ObjectFireBulletSettingData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    int _bulletObjectId = 0;
    bool _bulletChild = false;
    int _fireBulletCount = 0;
    int _bulletInterval300 = 0;
    int _dispBulletCount = 0;
    bool _dispBulletUnlimited = false;
    EnumInitialBulletLocus _initialBulletLocus{};
    EnumNextBulletLocus _nextBulletLocus{};
    bool _setActionDirectionToFireObjectDirection = false;
    int _towardObjectGroupBit = 0;
    int _oneDirectionAngle = 0;
    int _oneDirectionSpreadRange = 0;
    EnumSpreadType _oneDirectionSpreadType{};
    int _followLockedObjectPerformance = 0;
    int _followLockedObjectStartDelayStart300 = 0;
    int _followLockedObjectStartDelayEnd300 = 0;
    int _followObjectInsideCameraPerformance = 0;
    int _followObjectInsideCameraStartDelayStart300 = 0;
    int _followObjectInsideCameraStartDelayEnd300 = 0;
    int _followObjectInsideCameraTargetObjectGroupBit = 0;
    int _boomerangTurnDuration300 = 0;
    bool _boomerangDecelBeforeTurn = false;
    int _boomerangComebackPerformance = 0;
    bool _boomerangTurnWhenTouchingWall = false;
    bool _freeBulletGravityFlag = false;
    double _freeBulletGravity = 0.0;
    bool _freeBulletMoveSpeedFlag = false;
    double _freeBulletMoveSpeed = 0.0;
};

}  // namespace zerv::data
