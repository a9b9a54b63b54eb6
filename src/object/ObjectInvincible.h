#pragma once

#include <memory>
#include <vector>

#include "data/ObjectInvincibleSettingData.h"
#include "data/PlaySwitchData.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

class Object;

// One invincibility period of an object's definition: driven each frame by
// its condition switch, timed or infinite, with its own filter effect,
// blinking and optional BGM (which pauses the BGM playing before it).
class ObjectInvincible : public engine::Ref {
public:
    // Null without an object or setting.
    static engine::RefPtr<ObjectInvincible> create(Object* object, data::ObjectInvincibleSettingData* setting);

    virtual void update(float dt);
    data::ObjectInvincibleSettingData* getInvincibleSettingData() const { return _setting.get(); }
    void setInvincibleSettingData(data::ObjectInvincibleSettingData* setting) { _setting = setting; }
    bool getVisible() const { return _visible; }
    void setVisible(bool visible) { _visible = visible; }
    // The BGM paused when the period started its own; null for none.
    const std::vector<int>* getBgmIdList() const { return _bgmIdList.get(); }
    void setBgmIdList(std::unique_ptr<std::vector<int>> list) { _bgmIdList = std::move(list); }

    void start();
    void end();
    // Takes the run of another object's period of the same setting: its
    // time, blink phase and the BGM it paused; a running period puts its
    // filter effect on this object.
    void takeOver(const ObjectInvincible& source);
    bool isActive() const { return _active; }
    // The period is on and makes the hit areas attack.
    bool isWallAreaAttack() const;

protected:
    ObjectInvincible() = default;
    virtual bool init(Object* object, data::ObjectInvincibleSettingData* setting);

private:
    // The condition switch: -1 for none (the period always runs); null for
    // a switch that does not exist.
    int conditionSwitchId() const;
    data::PlaySwitchData* conditionSwitch() const;

    Object* _object = nullptr;  // the owner, not retained
    engine::RefPtr<data::ObjectInvincibleSettingData> _setting;
    bool _visible = true;
    std::unique_ptr<std::vector<int>> _bgmIdList;
    bool _active = false;
    float _elapsed = 0.0f;
};

}  // namespace zerv
