#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "object/ObjectDamageInvincible.h"

namespace zerv {

class Object;

// The visibility of an object as its invincibility and damage states make
// it blink, with the after-damage invincibility it holds.
//
// Not built yet: it only holds the after-damage invincibility.
class ObjectVisible : public engine::Ref {
public:
    // Null when the after-damage invincibility cannot be made.
    static engine::RefPtr<ObjectVisible> create(bool visible, Object* object);

    ObjectDamageInvincible* getObjectDamageInvincible() const { return _objectDamageInvincible.get(); }
    void setObjectDamageInvincible(ObjectDamageInvincible* invincible) {
        _objectDamageInvincible = invincible;
    }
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
