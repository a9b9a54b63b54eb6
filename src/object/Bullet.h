#pragma once

#include "data/ObjectFireBulletSettingData.h"
#include "engine/base/RefPtr.h"
#include "object/Object.h"

namespace zerv {

class BulletLocus;

// An object fired by another object by one of its bullet settings. It is an
// ordinary object of the setting's bullet definition with its own actions,
// animation and collision; its locus sets where it starts, the direction it
// leaves in and how that direction evolves, and the movement does the moving.
// Every bullet is made through the replaceable factory.
class Bullet : public Object {
public:
    using CreateFunc = engine::RefPtr<Bullet> (*)(Object* parent, data::ObjectFireBulletSettingData* setting,
                                                  int connectId, int count, int maxCount);

    static CreateFunc create;
    static void setCreate(CreateFunc func) { create = func ? func : &_create; }
    // The built-in factory.
    static engine::RefPtr<Bullet> _create(Object* parent, data::ObjectFireBulletSettingData* setting,
                                          int connectId, int count, int maxCount);

    // The three phases in order, so the locus advances once a frame on
    // either update road.
    void update(float dt) override;
    // The locus steps, then the object's own before-update.
    void objectUpdateBefore(float dt) override;

    // Bullet count of maxCount of one shot of parent's setting, fired from
    // the parent's connection point connectId (below 0: its centre). False
    // when the point is not there now, a locus kind is unknown, the bullet
    // definition is negative or the object cannot be made.
    virtual bool init(Object* parent, data::ObjectFireBulletSettingData* setting, int connectId, int count,
                      int maxCount);
    using Object::init;

    virtual data::ObjectFireBulletSettingData* getObjectFireBulletSettingData() const { return _setting.get(); }
    virtual void setObjectFireBulletSettingData(data::ObjectFireBulletSettingData* setting) { _setting = setting; }
    virtual BulletLocus* getBulletLocus() const { return _bulletLocus.get(); }
    virtual void setBulletLocus(BulletLocus* locus);
    // The firing object; retained.
    virtual Object* getParentObject() const { return _parentObject.get(); }
    virtual void setParentObject(Object* parent) { _parentObject = parent; }
    // An ignored bullet's locus stands still.
    virtual bool getBulletIgnored() const { return _bulletIgnored; }
    virtual void setBulletIgnored(bool ignored) { _bulletIgnored = ignored; }

    // Start and end the locus (nothing for an ignored bullet).
    void start(int count, int maxCount);
    void end();

protected:
    Bullet();
    ~Bullet() override;

private:
    engine::RefPtr<data::ObjectFireBulletSettingData> _setting;
    engine::RefPtr<BulletLocus> _bulletLocus;
    engine::RefPtr<Object> _parentObject;
    bool _bulletIgnored = false;
};

}  // namespace zerv
