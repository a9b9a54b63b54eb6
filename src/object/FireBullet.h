#pragma once

#include "data/ObjectFireBulletSettingData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Bullet;
class Object;

// One bullet of one shot: it waits for its delay (scaled by the firing
// object's game speed) and for the connection point, makes its bullet, and
// keeps it until the bullet goes.
class FireBullet : public engine::Ref {
public:
    enum class EnumState : int32_t {
        Waiting = 1,
        Fired = 2,
        Ending = 3,  // the next update removes the bullet
        Done = 4,    // the manager drops the task
    };

    static engine::RefPtr<FireBullet> create(Object* object, data::ObjectFireBulletSettingData* setting,
                                             int connectId, int duration300);

    virtual bool init(Object* object, data::ObjectFireBulletSettingData* setting, int connectId, int duration300);
    virtual Bullet* getBullet() const;
    virtual void setBullet(Bullet* bullet);
    virtual Object* getObject() const;
    virtual void setObject(Object* object);
    // The delay before firing, 1/300 s.
    virtual int getDuration300() const { return _duration300; }
    virtual void setDuration300(int duration) { _duration300 = duration; }
    // Seconds since the task was made, scaled by game speed.
    virtual float getDuration() const { return _duration; }
    virtual void setDuration(float duration) { _duration = duration; }
    virtual data::ObjectFireBulletSettingData* getFireBulletSettingData() const { return _setting.get(); }
    virtual void setFireBulletSettingData(data::ObjectFireBulletSettingData* setting) { _setting = setting; }
    virtual int getConnectId() const { return _connectId; }
    virtual void setConnectId(int connectId) { _connectId = connectId; }
    virtual EnumState getState() const { return _state; }
    virtual void setState(EnumState state) { _state = state; }
    // The bullet's index in the shot (from 0) and the shot's size.
    virtual int getCount() const { return _count; }
    virtual void setCount(int count) { _count = count; }
    virtual int getMaxCount() const { return _maxCount; }
    virtual void setMaxCount(int count) { _maxCount = count; }
    virtual int getLayerId() const { return _layerId; }
    virtual void setLayerId(int layerId) { _layerId = layerId; }
    // The firing object's position and display direction, refreshed every
    // update.
    virtual engine::Vec2 getPosition() const { return _position; }
    virtual void setPosition(const engine::Vec2& position) { _position = position; }
    virtual int getDispDirection() const { return _dispDirection; }
    virtual void setDispDirection(int direction) { _dispDirection = direction; }
    // The firing object has been torn down.
    virtual bool getRemoveParentObjectFlag() const { return _removeParentObjectFlag; }
    virtual void setRemoveParentObjectFlag(bool flag) { _removeParentObjectFlag = flag; }

    void update(float dt);
    // Makes the bullet and puts it on the firing object's layer.
    bool start();
    void end() { _state = EnumState::Ending; }

    ~FireBullet() override;

protected:
    FireBullet();

private:
    engine::RefPtr<Bullet> _bullet;
    engine::RefPtr<Object> _object;
    int _duration300 = 0;
    float _duration = 0.0f;
    engine::RefPtr<data::ObjectFireBulletSettingData> _setting;
    int _connectId = -1;
    EnumState _state = EnumState::Waiting;
    int _count = 0;
    int _maxCount = 1;
    int _layerId = -1;
    engine::Vec2 _position;
    int _dispDirection = -1;
    bool _removeParentObjectFlag = false;
};

}  // namespace zerv
