#include "object/ObjectDamaged.h"

namespace zerv {

engine::RefPtr<ObjectDamaged> ObjectDamaged::create(Object* object, data::ObjectDamagedSettingData* setting) {
    engine::RefPtr<ObjectDamaged> damaged(new ObjectDamaged());
    return damaged->init(object, setting) ? damaged : nullptr;
}

bool ObjectDamaged::init(Object* object, data::ObjectDamagedSettingData* setting) {
    if (!object || !setting) return false;
    _object = object;
    _setting = setting;
    return true;
}

}  // namespace zerv
