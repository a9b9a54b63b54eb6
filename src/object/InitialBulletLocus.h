#pragma once

#include "data/ObjectFireBulletSettingData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Bullet;
class Object;

// Where a bullet starts, the direction it leaves in and the way it faces.
// Angles are degrees clockwise from up, directions unit vectors with y up,
// positions scene coordinates. The kind comes from the setting: free (the
// firer's or the bullet's facing), the firer's direction, toward the nearest
// object of some groups, or one fixed angle. The kinds are small and live
// with their base.
class InitialBulletLocus : public engine::Ref {
public:
    // The kind the setting names; null for an unknown kind.
    static engine::RefPtr<InitialBulletLocus> create(data::ObjectFireBulletSettingData* setting);

    // Fixes position, direction and facing of bullet count of maxCount;
    // false when the firing point cannot be found.
    virtual bool initial(Object* parent, int connectId, Bullet* bullet, int count, int maxCount) = 0;
    virtual bool init(data::ObjectFireBulletSettingData* setting);

    virtual data::ObjectFireBulletSettingData* getObjectFireBulletSettingData() const { return _setting.get(); }
    virtual void setObjectFireBulletSettingData(data::ObjectFireBulletSettingData* setting) { _setting = setting; }
    // A keypad direction; -1 none.
    virtual int getDispDirection() const { return _dispDirection; }
    virtual void setDispDirection(int direction) { _dispDirection = direction; }
    virtual engine::Vec2 getDirection() const { return _direction; }
    virtual void setDirection(const engine::Vec2& direction) { _direction = direction; }
    virtual engine::Vec2 getPosition() const { return _position; }
    virtual void setPosition(const engine::Vec2& position) { _position = position; }
    // The object aimed at (only the toward-object kind sets one); retained.
    virtual Object* getTargetObject() const;
    virtual void setTargetObject(Object* target);

    // The firing position: the parent's centre, or its connection point
    // connectId (then the parent needs an animation and must be enabled).
    bool initial(Object* parent, int connectId);

    ~InitialBulletLocus() override;

protected:
    InitialBulletLocus();
    // direction and dispDirection from an aim angle and the shot's spread.
    void aim(float degrees, int count, int maxCount, int dispDirection);

private:
    engine::RefPtr<data::ObjectFireBulletSettingData> _setting;
    int _dispDirection = -1;
    engine::Vec2 _direction;
    engine::Vec2 _position;
    engine::RefPtr<Object> _targetObject;
};

// From the firer's facing (with the setting's flag) or the bullet's own.
class InitialBulletLocusFree : public InitialBulletLocus {
public:
    bool initial(Object* parent, int connectId, Bullet* bullet, int count, int maxCount) override;
};

// The way the firer faces, or moves when it is not steered by keypad.
class InitialBulletLocusFireObjectDirection : public InitialBulletLocus {
public:
    bool initial(Object* parent, int connectId, Bullet* bullet, int count, int maxCount) override;
};

// Toward the nearest object of the setting's groups inside the camera.
class InitialBulletLocusTowardObject : public InitialBulletLocus {
public:
    bool initial(Object* parent, int connectId, Bullet* bullet, int count, int maxCount) override;
};

// The setting's fixed angle.
class InitialBulletLocusOneDirection : public InitialBulletLocus {
public:
    bool initial(Object* parent, int connectId, Bullet* bullet, int count, int maxCount) override;
};

}  // namespace zerv
