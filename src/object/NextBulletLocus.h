#pragma once

#include "data/ObjectFireBulletSettingData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Bullet;
class Object;

// How a bullet's direction evolves frame by frame: free, homing on an
// object its firer locked, homing on an object inside the camera, or flying
// out and back as a boomerang. Directions are unit vectors with y up; the
// bullet's locus copies the direction into the movement after each update.
// The kinds are small and live with their base.
class NextBulletLocus : public engine::Ref {
public:
    enum class EnumState : int32_t {
        Made = 0,
        Started = 1,
        Active = 2,
        Outgoing = 3,
        Returning = 4,
        Ended = 5,
    };

    // The kind the setting names; null for an unknown kind.
    static engine::RefPtr<NextBulletLocus> create(data::ObjectFireBulletSettingData* setting);

    virtual void start(int count, int maxCount) = 0;
    // Every kind ends by following the bullet's own movement.
    virtual void end() { _state = EnumState::Ended; }
    virtual void update(float dt) = 0;
    virtual bool init(data::ObjectFireBulletSettingData* setting);
    virtual data::ObjectFireBulletSettingData* getObjectFireBulletSettingData() const { return _setting.get(); }
    virtual void setObjectFireBulletSettingData(data::ObjectFireBulletSettingData* setting) { _setting = setting; }
    virtual EnumState getState() const { return _state; }
    virtual void setState(EnumState state) { _state = state; }
    virtual int getConnectId() const { return _connectId; }
    virtual void setConnectId(int connectId) { _connectId = connectId; }

    // The firer and the bullet (neither retained).
    void initial(Object* parent, Bullet* bullet);
    const engine::Vec2& getDirection() const { return _direction; }
    const engine::Vec2& getDirectionOld() const { return _directionOld; }
    // Keeps the current direction as the old one, or the new one when
    // alsoOld.
    void setDirection(const engine::Vec2& direction, bool alsoOld);
    Object* getTargetObject() const;
    void setTargetObject(Object* target);

    // base turned toward target by rate percent of the angle between them.
    static engine::Vec2 steer(const engine::Vec2& base, const engine::Vec2& target, float rate);

    ~NextBulletLocus() override;

protected:
    NextBulletLocus();
    // The direction follows the bullet's movement.
    void followMovement();
    // The unit vector from the bullet's centre to a scene point, y up.
    engine::Vec2 toward(const engine::Vec2& scenePoint) const;

    Object* _parent = nullptr;
    Bullet* _bullet = nullptr;

private:
    engine::RefPtr<data::ObjectFireBulletSettingData> _setting;
    engine::Vec2 _direction;
    engine::Vec2 _directionOld;
    EnumState _state = EnumState::Made;
    int _connectId = -1;
    engine::RefPtr<Object> _targetObject;
};

// Keeps whatever direction the bullet's movement has.
class NextBulletLocusFree : public NextBulletLocus {
public:
    void start(int count, int maxCount) override;
    void update(float dt) override;
};

// After a start delay, homes on the nearest object of a kind; the two
// follow kinds differ only in which objects qualify and in the catch.
class NextBulletLocusFollow : public NextBulletLocus {
public:
    void start(int count, int maxCount) override;
    void update(float dt) override;

    virtual float getDuration() const { return _duration; }
    virtual void setDuration(float duration) { _duration = duration; }
    virtual int getStartDelay300() const { return _startDelay300; }
    virtual void setStartDelay300(int delay) { _startDelay300 = delay; }
    virtual int getStartDelayDispersion300() const { return _startDelayDispersion300; }
    virtual void setStartDelayDispersion300(int dispersion) { _startDelayDispersion300 = dispersion; }
    virtual float getPerformance() const { return _performance; }
    virtual void setPerformance(float performance) { _performance = performance; }
    virtual engine::Vec2 getOldPosition() const { return _oldPosition; }
    virtual void setOldPosition(const engine::Vec2& position) { _oldPosition = position; }
    virtual int getCount() const { return _count; }
    virtual void setCount(int count) { _count = count; }
    virtual int getMaxCount() const { return _maxCount; }
    virtual void setMaxCount(int count) { _maxCount = count; }

protected:
    // Settings of the kind: delay range and performance.
    void takeSettings(int delayStart, int delayEnd, int performance);
    // Picks the target when the delay is over; false for none.
    bool innerStart();
    // Whether other may be homed on.
    virtual bool isCandidate(const Object& other) const = 0;
    // After the turn toward u: whether the bullet caught the target (the
    // camera kind jumps onto a target within one step).
    virtual bool catchTarget(Object&, const engine::Vec2&) { return false; }

private:
    float _duration = 0.0f;
    int _startDelay300 = 0;
    int _startDelayDispersion300 = 0;
    float _performance = 0.0f;
    engine::Vec2 _oldPosition;
    int _count = 0;
    int _maxCount = 1;
};

class NextBulletLocusFollowLockedObject : public NextBulletLocusFollow {
public:
    bool init(data::ObjectFireBulletSettingData* setting) override;

protected:
    bool isCandidate(const Object& other) const override;
};

class NextBulletLocusFollowObjectInsideCamera : public NextBulletLocusFollow {
public:
    bool init(data::ObjectFireBulletSettingData* setting) override;

protected:
    bool isCandidate(const Object& other) const override;
    bool catchTarget(Object& target, const engine::Vec2& u) override;
};

// Flies out (slowing down when set), turns after a time or on touching a
// wall, and steers back to its firer.
class NextBulletLocusBoomerang : public NextBulletLocus {
public:
    bool init(data::ObjectFireBulletSettingData* setting) override;
    void start(int count, int maxCount) override;
    void update(float dt) override;

    virtual float getDuration() const { return _duration; }
    virtual void setDuration(float duration) { _duration = duration; }
    virtual int getTurnDuration300() const { return _turnDuration300; }
    virtual void setTurnDuration300(int duration) { _turnDuration300 = duration; }
    virtual float getPerformance() const { return _performance; }
    virtual void setPerformance(float performance) { _performance = performance; }
    virtual bool getDecelBeforeTurn() const { return _decelBeforeTurn; }
    virtual void setDecelBeforeTurn(bool decel) { _decelBeforeTurn = decel; }
    virtual bool getTurnWhenTouchingWall() const { return _turnWhenTouchingWall; }
    virtual void setTurnWhenTouchingWall(bool turn) { _turnWhenTouchingWall = turn; }
    virtual engine::Vec2 getOldPosition() const { return _oldPosition; }
    virtual void setOldPosition(const engine::Vec2& position) { _oldPosition = position; }
    // The speed factor of the deceleration, 1 without it.
    virtual float getDecelMoveSpeed() const { return _decelMoveSpeed; }
    virtual void setDecelMoveSpeed(float speed) { _decelMoveSpeed = speed; }

private:
    void updateDecel();
    bool touchesWall() const;
    void turn();
    // The firer's centre, or its connection point when the bullet has one.
    engine::Vec2 homePoint() const;

    float _duration = 0.0f;
    int _turnDuration300 = 0;
    float _performance = 0.0f;
    bool _decelBeforeTurn = false;
    bool _turnWhenTouchingWall = false;
    engine::Vec2 _oldPosition;
    float _decelMoveSpeed = 1.0f;
};

}  // namespace zerv
