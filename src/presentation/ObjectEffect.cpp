/*
 * Builds an effect record around its setting: create returns the object only when init received a
 * non-null setting, and otherwise the local reference frees it on return.
 */
#include "presentation/ObjectEffect.h"

namespace zerv {

engine::RefPtr<ObjectEffect> ObjectEffect::create(data::ObjectEffectSettingData* settingData) {
    engine::RefPtr<ObjectEffect> effect(new ObjectEffect());
    return effect->init(settingData) ? effect : nullptr;
}

ObjectEffect::~ObjectEffect() = default;

bool ObjectEffect::init(data::ObjectEffectSettingData* settingData) {
    if (!settingData) return false;
    setEffectSettingData(settingData);
    return true;
}

void ObjectEffect::setEffectSettingData(data::ObjectEffectSettingData* settingData) {
    _effectSettingData = settingData;
}

}  // namespace zerv
