// Object: the effect settings of its definition, each shown while its
// switch is on. The late update starts an effect animation or a particle
// effect when the switch turns on and lets it run out when it turns off.

#include "app/GameManager.h"
#include "data/AnimationData.h"
#include "data/ProjectData.h"
#include "object/Object.h"
#include "presentation/EffectManager.h"
#include "presentation/ParticleManager.h"

namespace zerv {

namespace {

// What an effect setting shows.
enum SettingAnimationType : int { EFFECT_ANIMATION = 0, PARTICLES = 1 };
// Where it shows it.
enum SettingPositionType : int { CENTRE = 0, FOOT = 1, CONNECTION_POINT = 2 };

data::AnimationData* projectAnimation(int id) {
    const data::ProjectData* project =
        GameManager::hasInstance() ? GameManager::getInstance()->getProjectData() : nullptr;
    return project && id >= 0 ? project->getAnimationData(id) : nullptr;
}

engine::Vec2 adjustOf(const data::ObjectEffectSettingData& setting) {
    return engine::Vec2(static_cast<float>(setting.getAdjustX()), static_cast<float>(setting.getAdjustY()));
}

}  // namespace

void Object::updateEffectsBySwitches() {
    if (!_objectData || !_objectData->getEffectSettingFlag()) return;
    // Showing an effect must not end this object while the list is walked.
    const engine::RefPtr<Object> self(this);
    for (const engine::RefPtr<ObjectEffect>& effect : _objectEffectList) {
        const data::ObjectEffectSettingData* setting = effect ? effect->getEffectSettingData() : nullptr;
        if (!setting) continue;
        effect->setSwitchValueOld(effect->getSwitchValue());
        const int switchId =
            setting->getObjectSwitch() ? setting->getObjectSwitchId() : setting->getSystemSwitchId();
        effect->setSwitchValue(switchId == -1 || switchValue(setting->getObjectSwitch(), switchId));
        if (effect->getSwitchValue() && !effect->getSwitchValueOld())
            showEffectBySwitch(*effect, *setting);
        else if (!effect->getSwitchValue() && effect->getSwitchValueOld())
            stopEffectBySwitch(*effect);
    }
}

void Object::showEffectBySwitch(ObjectEffect& effect, const data::ObjectEffectSettingData& setting) {
    const int type = static_cast<int>(setting.getPositionType());
    const int connectId = type == CONNECTION_POINT ? setting.getConnectionId() : -1;
    const int kind = static_cast<int>(setting.getAnimationType());
    if (kind == EFFECT_ANIMATION) {
        data::AnimationData* animation = projectAnimation(setting.getEffectId());
        if (!animation) return;
        // Effects follow the centre; the foot lies below it.
        engine::Vec2 offset = adjustOf(setting);
        if (type == FOOT) offset += getFootPosition() - getCenterPosition();
        const int duration300 = setting.getDispDurationUnlimited() ? -1 : setting.getDispDuration300();
        effect.setEffectAnimation(
            EffectManager::getInstance()->addEffectAnimation(this, offset, connectId, duration300, animation, false));
    } else if (kind == PARTICLES) {
        const data::AnimationData* animation = projectAnimation(setting.getParticleId());
        if (!animation) return;
        // Particles follow the position; a connection point replaces it.
        engine::Vec2 followAdjust = adjustOf(setting);
        if (type != CONNECTION_POINT)
            followAdjust += (type == FOOT ? getFootPosition() : getCenterPosition()) - getPosition();
        effect.setParticleGroup(ParticleManager::getInstance()->addParticle(
            this, getSceneIdOfFirstCreated(), getLayerId(), setting.getParticleId(), followAdjust, connectId,
            static_cast<float>(setting.getDispDuration300()), setting.getDispDurationUnlimited(),
            animation->getParticleList(), false, this));
    }
}

void Object::stopEffectBySwitch(ObjectEffect& effect) const {
    EffectAnimation* animation = effect.getEffectAnimation();
    if (animation && EffectManager::hasInstance() && EffectManager::getInstance()->existsEffect(animation))
        animation->stopEffect();
    ParticleGroup* group = effect.getParticleGroup();
    if (group && ParticleManager::hasInstance() && ParticleManager::getInstance()->existsParticleGroup(group))
        group->changeProccess(ParticleGroup::STOP, false);
}

void Object::releaseEffectsBySwitches() {
    // A particle effect holds the object it follows: one kept here after
    // its manager dropped it would keep the object alive for ever.
    for (const engine::RefPtr<ObjectEffect>& effect : _objectEffectList) {
        if (!effect) continue;
        effect->setEffectAnimation(nullptr);
        effect->setParticleGroup(nullptr);
    }
}

}  // namespace zerv
