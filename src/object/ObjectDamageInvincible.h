#pragma once

#include "data/ObjectData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// The invincibility an object gets after damage (with blinking), which the
// game manager also starts, forced, while the object's Invincible switch is
// on. Its time runs in 1/300 s against the object's InvincibleDuration.
class ObjectDamageInvincible : public engine::Ref {
public:
    // Null without an object.
    static engine::RefPtr<ObjectDamageInvincible> create(Object* object);

    data::ObjectData* getObjectData() const { return _objectData.get(); }
    void setObjectData(data::ObjectData* objectData) { _objectData = objectData; }
    // This state turned the object's Invincible switch on.
    bool getSwitchDamageInvincible() const { return _switchDamageInvincible; }

    // Starts the invincibility; forced makes it invincible whatever the
    // definition says. Returns true.
    virtual bool start(bool forced);
    // Stops it, turning off the Invincible switch it turned on.
    void end();
    void update(float dt);
    // Active and invincible.
    virtual bool isInvincible() const { return _active && _invincible; }
    // The blink phase shows the object (always while inactive).
    bool isBlink() const { return _active ? _blink : true; }
    bool isActive() const { return _active; }
    // Takes the run of another object's state (time, blink phase, and
    // whether it turned the Invincible switch on, which the play state
    // carries over with the switches).
    void takeOver(const ObjectDamageInvincible& source);

protected:
    explicit ObjectDamageInvincible(Object* object) : _object(object) {}
    bool init();

    Object* getObject() const { return _object; }

private:
    Object* _object;  // the owner, not retained
    engine::RefPtr<data::ObjectData> _objectData;
    float _elapsed300 = 0.0f;
    bool _invincible = false;
    bool _blink = false;
    bool _active = false;
    bool _switchDamageInvincible = false;
};

}  // namespace zerv
