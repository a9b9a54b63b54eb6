#pragma once

#include "data/ObjectEffectSettingData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "presentation/EffectAnimation.h"
#include "presentation/ParticleGroup.h"

namespace zerv {

// Ties one effect setting of an object's definition to the effect it
// shows: the setting's switch value this frame and the frame before, which
// the object's late update turns into starting and stopping the effect.
// It holds the effect animation or particle group the setting shows.
class ObjectEffect : public engine::Ref {
public:
    // Null without a setting.
    static engine::RefPtr<ObjectEffect> create(data::ObjectEffectSettingData* settingData);
    ~ObjectEffect() override;

    virtual bool init(data::ObjectEffectSettingData* settingData);
    virtual data::ObjectEffectSettingData* getEffectSettingData() const { return _effectSettingData.get(); }
    virtual void setEffectSettingData(data::ObjectEffectSettingData* settingData);
    virtual bool getSwitchValueOld() const { return _switchValueOld; }
    virtual void setSwitchValueOld(bool value) { _switchValueOld = value; }
    virtual bool getSwitchValue() const { return _switchValue; }
    virtual void setSwitchValue(bool value) { _switchValue = value; }
    virtual EffectAnimation* getEffectAnimation() const { return _effectAnimation.get(); }
    virtual void setEffectAnimation(EffectAnimation* effect) {
        if (_effectAnimation.get() != effect) _effectAnimation = effect;
    }
    virtual ParticleGroup* getParticleGroup() const { return _particleGroup.get(); }
    virtual void setParticleGroup(ParticleGroup* group) {
        if (_particleGroup.get() != group) _particleGroup = group;
    }

protected:
    ObjectEffect() = default;

private:
    engine::RefPtr<data::ObjectEffectSettingData> _effectSettingData;
    bool _switchValueOld = false;
    bool _switchValue = false;
    engine::RefPtr<EffectAnimation> _effectAnimation;
    engine::RefPtr<ParticleGroup> _particleGroup;
};

}  // namespace zerv
