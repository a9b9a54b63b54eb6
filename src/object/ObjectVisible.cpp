#include "object/ObjectVisible.h"

namespace zerv {

engine::RefPtr<ObjectVisible> ObjectVisible::create(bool visible, Object* object) {
    engine::RefPtr<ObjectVisible> made(new ObjectVisible());
    return made->init(visible, object) ? made : nullptr;
}

bool ObjectVisible::init(bool visible, Object* object) {
    _visible = visible;
    _objectDamageInvincible = ObjectDamageInvincible::create(object);
    return _objectDamageInvincible != nullptr;
}

bool ObjectVisible::isInvincible() const {
    return _objectDamageInvincible && _objectDamageInvincible->isInvincible();
}

}  // namespace zerv
