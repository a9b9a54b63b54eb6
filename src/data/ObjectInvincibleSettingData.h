#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <utility>

#include "data/FilterEffect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One invincibility setting of an object: how long it lasts, how the object looks meanwhile (filter effect,
// blinking), the BGM it plays, and the switch that governs it.
class ObjectInvincibleSettingData : public engine::Ref {
public:
    static engine::RefPtr<ObjectInvincibleSettingData> create(const rapidjson::Value& json);

    // The setting id.
    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // The setting name.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // Length of the invincibility, in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // The invincibility does not end by time.
    bool getInfinite() const { return _infinite; }
    void setInfinite(bool infinite) { _infinite = infinite; }
    // The filter effect is shown.
    bool getFilterEffectFlag() const { return _filterEffectFlag; }
    void setFilterEffectFlag(bool filterEffectFlag) { _filterEffectFlag = filterEffectFlag; }
    // The filter effect; read whatever the flag says, so never null.
    FilterEffect* getFilterEffect() const { return _filterEffect.get(); }
    void setFilterEffect(engine::RefPtr<FilterEffect> filterEffect) {
        _filterEffect = std::move(filterEffect);
    }
    // The object blinks.
    bool getWink() const { return _wink; }
    void setWink(bool wink) { _wink = wink; }
    // Blink interval, in 1/300 s.
    int getWinkInterval300() const { return _winkInterval300; }
    void setWinkInterval300(int winkInterval300) { _winkInterval300 = winkInterval300; }
    // The object blinks before the end.
    bool getFinishWink() const { return _finishWink; }
    void setFinishWink(bool finishWink) { _finishWink = finishWink; }
    // That blink interval, in 1/300 s.
    int getFinishWinkInterval300() const { return _finishWinkInterval300; }
    void setFinishWinkInterval300(int finishWinkInterval300) {
        _finishWinkInterval300 = finishWinkInterval300;
    }
    // How long before the end it blinks, in 1/300 s.
    int getFinishWinkDuration300() const { return _finishWinkDuration300; }
    void setFinishWinkDuration300(int finishWinkDuration300) {
        _finishWinkDuration300 = finishWinkDuration300;
    }
    // Wall-area attack setting of the invincibility.
    bool getWallAreaAttack() const { return _wallAreaAttack; }
    void setWallAreaAttack(bool wallAreaAttack) { _wallAreaAttack = wallAreaAttack; }
    // A BGM plays during the invincibility.
    bool getPlayBgm() const { return _playBgm; }
    void setPlayBgm(bool playBgm) { _playBgm = playBgm; }
    // That BGM.
    int getBgmId() const { return _bgmId; }
    void setBgmId(int bgmId) { _bgmId = bgmId; }
    // The setting is governed by the object's own switch objectSwitchId (true) or by the common switch
    // systemSwitchId (false).
    bool getObjectSwitch() const { return _objectSwitch; }
    void setObjectSwitch(bool objectSwitch) { _objectSwitch = objectSwitch; }
    // The object switch.
    int getObjectSwitchId() const { return _objectSwitchId; }
    void setObjectSwitchId(int objectSwitchId) { _objectSwitchId = objectSwitchId; }
    // The common switch.
    int getSystemSwitchId() const { return _systemSwitchId; }
    void setSystemSwitchId(int systemSwitchId) { _systemSwitchId = systemSwitchId; }

private:
    ObjectInvincibleSettingData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    int _duration300 = 0;
    bool _infinite = false;
    bool _filterEffectFlag = false;
    bool _wink = false;
    int _winkInterval300 = 0;
    bool _finishWink = false;
    int _finishWinkInterval300 = 0;
    int _finishWinkDuration300 = 0;
    bool _wallAreaAttack = false;
    bool _playBgm = false;
    int _bgmId = 0;
    bool _objectSwitch = false;
    int _objectSwitchId = 0;
    int _systemSwitchId = 0;
    engine::RefPtr<FilterEffect> _filterEffect;
};

}  // namespace zerv::data
