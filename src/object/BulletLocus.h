#pragma once

#include "data/ObjectFireBulletSettingData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "object/InitialBulletLocus.h"
#include "object/NextBulletLocus.h"

namespace zerv {

class Bullet;
class Object;

// A bullet's trajectory: the initial locus (where it starts and the way it
// leaves) and the next locus (how the direction evolves). It hands the
// direction and a speed factor to the bullet's movement, which moves it.
class BulletLocus : public engine::Ref {
public:
    // Null when a locus kind of the setting is unknown.
    static engine::RefPtr<BulletLocus> create(Bullet* bullet, Object* parent,
                                              data::ObjectFireBulletSettingData* setting, int connectId);

    // The next locus steps and its direction becomes the current one.
    virtual void update(float dt);
    virtual bool init(Bullet* bullet, Object* parent, data::ObjectFireBulletSettingData* setting, int connectId);

    virtual data::ObjectFireBulletSettingData* getObjectFireBulletSettingData() const { return _setting.get(); }
    virtual void setObjectFireBulletSettingData(data::ObjectFireBulletSettingData* setting) { _setting = setting; }
    virtual InitialBulletLocus* getInitialBulletLocus() const { return _initialBulletLocus.get(); }
    virtual void setInitialBulletLocus(InitialBulletLocus* locus) { _initialBulletLocus = locus; }
    virtual NextBulletLocus* getNextBulletLocus() const { return _nextBulletLocus.get(); }
    virtual void setNextBulletLocus(NextBulletLocus* locus) { _nextBulletLocus = locus; }
    virtual engine::Vec2 getDirection() const { return _direction; }
    virtual void setDirection(const engine::Vec2& direction) { _direction = direction; }
    virtual int getConnectId() const { return _connectId; }
    virtual void setConnectId(int connectId) { _connectId = connectId; }
    virtual Object* getParentObject() const;
    virtual void setParentObject(Object* parent);

    // The initial locus places and aims bullet count of maxCount; the next
    // locus then learns the firer and the bullet.
    bool initial(int count, int maxCount);
    // Sends the bullet off: direction, place and the next locus's start.
    void start(int count, int maxCount);
    void end();
    // The factor the movement multiplies into the bullet's speed.
    float getMoveSpeed() const;

    // The direction of bullet count (from 0) of maxCount fired around
    // degrees by the setting's spread; zero for an unknown spread.
    static engine::Vec2 calcDirection(const data::ObjectFireBulletSettingData* setting, float degrees, int count,
                                      int maxCount);
    // The spreads as angles: evenly around a, sweeping back and forth, or at
    // random within a ± range.
    static float getFixDirection(float degrees, float range, int count, int maxCount);
    static float getRandomDirection(float degrees, float range);
    static float getWaiperDirection(float degrees, float range, int count, int maxCount);
    // The firing point: the parent's centre, or (connectId 0 or more) its
    // connection point; false when that cannot be read.
    static bool firingPosition(Object* parent, int connectId, engine::Vec2* position);

    ~BulletLocus() override;

protected:
    BulletLocus();

private:
    engine::RefPtr<data::ObjectFireBulletSettingData> _setting;
    engine::RefPtr<InitialBulletLocus> _initialBulletLocus;
    engine::RefPtr<NextBulletLocus> _nextBulletLocus;
    engine::Vec2 _direction;
    int _connectId = -1;
    engine::RefPtr<Object> _parentObject;
    Bullet* _bullet = nullptr;
};

}  // namespace zerv
