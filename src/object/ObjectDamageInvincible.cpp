#include "object/ObjectDamageInvincible.h"

namespace zerv {

engine::RefPtr<ObjectDamageInvincible> ObjectDamageInvincible::create(Object* object) {
    return engine::RefPtr<ObjectDamageInvincible>(new ObjectDamageInvincible(object));
}

bool ObjectDamageInvincible::start(bool /*forced*/) {
    return true;
}

}  // namespace zerv
