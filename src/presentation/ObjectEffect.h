#pragma once

#include "data/ObjectEffectSettingData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

// Ties one effect setting of an object's definition to the effect it
// shows: the setting's switch value this frame and the frame before, which
// the object's late update turns into starting and stopping the effect.
//
// Not built yet: the record keeps the setting and the two switch values;
// the effect animation or particle group it shows comes with the effect
// animations and particles.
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

protected:
    ObjectEffect() = default;

private:
    engine::RefPtr<data::ObjectEffectSettingData> _effectSettingData;
    bool _switchValueOld = false;
    bool _switchValue = false;
};

}  // namespace zerv
