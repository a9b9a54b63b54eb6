#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// The invincibility an object gets after damage (with blinking), which the
// game manager also starts, forced, while the object's Invincible switch is
// on.
//
// Not built yet: it is never invincible and start changes nothing.
class ObjectDamageInvincible : public engine::Ref {
public:
    static engine::RefPtr<ObjectDamageInvincible> create(Object* object);

    // Starts the invincibility; forced makes it invincible whatever the
    // definition says. Returns true.
    virtual bool start(bool forced);
    // Active and invincible.
    virtual bool isInvincible() const { return false; }

protected:
    explicit ObjectDamageInvincible(Object* object) : _object(object) {}

    Object* getObject() const { return _object; }

private:
    Object* _object;  // the owner, not retained
};

}  // namespace zerv
