#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "object/ObjectDamageInvincible.h"

namespace zerv {

class Object;

// The visibility of an object as its invincibility and damage states make
// it blink, with the after-damage invincibility it holds.
//
// Not built yet: it only holds the after-damage invincibility and the
// visible flag; it has no invincibility periods, so isInvincible is the
// after-damage invincibility's and isWallAreaAttackWhenInvincible is false.
class ObjectVisible : public engine::Ref {
public:
    // Null when the after-damage invincibility cannot be made.
    static engine::RefPtr<ObjectVisible> create(bool visible, Object* object);

    ObjectDamageInvincible* getObjectDamageInvincible() const { return _objectDamageInvincible.get(); }
    void setObjectDamageInvincible(ObjectDamageInvincible* invincible) {
        _objectDamageInvincible = invincible;
    }
    // An invincibility period is on, or the after-damage invincibility.
    virtual bool isInvincible() const;
    // An invincibility period that makes the hit areas attack is on.
    virtual bool isWallAreaAttackWhenInvincible() const { return false; }
    bool getVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }

protected:
    ObjectVisible() = default;
    bool init(bool visible, Object* object);

private:
    bool _visible = true;
    engine::RefPtr<ObjectDamageInvincible> _objectDamageInvincible;
};

}  // namespace zerv
