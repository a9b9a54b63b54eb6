#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <utility>

#include "data/FilterEffect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One damage setting of an object: the damage rate, critical hits and attack attributes it applies to, how
// the object looks and sounds when hit, the "dio" slow-down effect, and the switch that governs it.
class ObjectDamagedSettingData : public engine::Ref {
public:
    static engine::RefPtr<ObjectDamagedSettingData> create(const rapidjson::Value& json);

    // The setting id.
    uint32_t getId() const { return _id; }
    void setId(uint32_t id) { _id = id; }
    // The setting name.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // damagedRate applies.
    bool getDamagedRateFlag() const { return _damagedRateFlag; }
    void setDamagedRateFlag(bool damagedRateFlag) { _damagedRateFlag = damagedRateFlag; }
    // Damage rate.
    int getDamagedRate() const { return _damagedRate; }
    void setDamagedRate(int damagedRate) { _damagedRate = damagedRate; }
    // Script text of the setting.
    const std::string& getDamagedScript() const { return _damagedScript; }
    void setDamagedScript(std::string damagedScript) { _damagedScript = std::move(damagedScript); }
    // Critical hits apply.
    bool getCritical() const { return _critical; }
    void setCritical(bool critical) { _critical = critical; }
    // Critical rate.
    int getCriticalRate() const { return _criticalRate; }
    void setCriticalRate(int criticalRate) { _criticalRate = criticalRate; }
    // Attribute type.
    int getAttributeType() const { return _attributeType; }
    void setAttributeType(int attributeType) { _attributeType = attributeType; }
    // Preset attribute id.
    int getAttributePresetId() const { return _attributePresetId; }
    void setAttributePresetId(int attributePresetId) { _attributePresetId = attributePresetId; }
    // Attribute value.
    int getAttributeValue() const { return _attributeValue; }
    void setAttributeValue(int attributeValue) { _attributeValue = attributeValue; }
    // The attribute value is compared for equality.
    bool getAttributeEqual() const { return _attributeEqual; }
    void setAttributeEqual(bool attributeEqual) { _attributeEqual = attributeEqual; }
    // Duration, in 1/300 s.
    double getDuration300() const { return _duration300; }
    void setDuration300(double duration300) { _duration300 = duration300; }
    // The filter effect is shown.
    bool getFilterEffectFlag() const { return _filterEffectFlag; }
    void setFilterEffectFlag(bool filterEffectFlag) { _filterEffectFlag = filterEffectFlag; }
    // The filter effect; null unless filterEffectFlag is set.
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
    // Game speed during the dio effect.
    double getDioGameSpeed() const { return _dioGameSpeed; }
    void setDioGameSpeed(double dioGameSpeed) { _dioGameSpeed = dioGameSpeed; }
    // Duration of the dio effect.
    double getDioEffectDuration() const { return _dioEffectDuration; }
    void setDioEffectDuration(double dioEffectDuration) { _dioEffectDuration = dioEffectDuration; }
    // The dio effect on receiving damage, for this object, its parent and its child.
    bool getDioReceiving() const { return _dioReceiving; }
    void setDioReceiving(bool dioReceiving) { _dioReceiving = dioReceiving; }
    bool getDioRecvParent() const { return _dioRecvParent; }
    void setDioRecvParent(bool dioRecvParent) { _dioRecvParent = dioRecvParent; }
    bool getDioRecvChild() const { return _dioRecvChild; }
    void setDioRecvChild(bool dioRecvChild) { _dioRecvChild = dioRecvChild; }
    // The dio effect on dealing damage, for this object, its parent and its child.
    bool getDioDealing() const { return _dioDealing; }
    void setDioDealing(bool dioDealing) { _dioDealing = dioDealing; }
    bool getDioDealParent() const { return _dioDealParent; }
    void setDioDealParent(bool dioDealParent) { _dioDealParent = dioDealParent; }
    bool getDioDealChild() const { return _dioDealChild; }
    void setDioDealChild(bool dioDealChild) { _dioDealChild = dioDealChild; }
    // A sound effect plays.
    bool getPlaySe() const { return _playSe; }
    void setPlaySe(bool playSe) { _playSe = playSe; }
    // That sound effect.
    int getSeId() const { return _seId; }
    void setSeId(int seId) { _seId = seId; }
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
    ObjectDamagedSettingData() = default;
    bool init(const rapidjson::Value& json);

    uint32_t _id = 0;
    std::string _name;
    bool _damagedRateFlag = false;
    int _damagedRate = 0;
    std::string _damagedScript;
    bool _critical = false;
    int _criticalRate = 0;
    int _attributeType = 0;
    int _attributePresetId = 0;
    int _attributeValue = 0;
    bool _attributeEqual = false;
    double _duration300 = 0.0;
    bool _filterEffectFlag = false;
    bool _wink = false;
    int _winkInterval300 = 0;
    double _dioGameSpeed = 0.0;
    double _dioEffectDuration = 0.0;
    bool _dioReceiving = false;
    bool _dioRecvParent = false;
    bool _dioRecvChild = false;
    bool _dioDealing = false;
    bool _dioDealParent = false;
    bool _dioDealChild = false;
    bool _playSe = false;
    int _seId = 0;
    bool _objectSwitch = false;
    int _objectSwitchId = 0;
    int _systemSwitchId = 0;
    engine::RefPtr<FilterEffect> _filterEffect;
};

}  // namespace zerv::data
