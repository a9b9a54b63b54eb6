#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One effect or particle shown with an object while its governing switch is on.
class ObjectEffectSettingData : public engine::Ref {
public:
    // Stored as read; the runtime gives the values their meaning.
    enum class EnumAnimationType : int32_t {};
    enum class EnumPositionType : int32_t {};

    static engine::RefPtr<ObjectEffectSettingData> create(const rapidjson::Value& json);

    // The setting id.
    int getId() const { return _id; }
    void setId(int id) { _id = id; }
    // The setting name.
    const std::string& getName() const { return _name; }
    void setName(std::string name) { _name = std::move(name); }
    // Whether an effect or a particle is shown.
    EnumAnimationType getAnimationType() const { return _animationType; }
    void setAnimationType(EnumAnimationType animationType) { _animationType = animationType; }
    // The effect animation shown.
    int getEffectId() const { return _effectId; }
    void setEffectId(int effectId) { _effectId = effectId; }
    // The particle shown.
    int getParticleId() const { return _particleId; }
    void setParticleId(int particleId) { _particleId = particleId; }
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
    // Where the effect is placed.
    EnumPositionType getPositionType() const { return _positionType; }
    void setPositionType(EnumPositionType positionType) { _positionType = positionType; }
    // Connection point used by that placement.
    int getConnectionId() const { return _connectionId; }
    void setConnectionId(int connectionId) { _connectionId = connectionId; }
    // Offset.
    int getAdjustX() const { return _adjustX; }
    void setAdjustX(int adjustX) { _adjustX = adjustX; }
    int getAdjustY() const { return _adjustY; }
    void setAdjustY(int adjustY) { _adjustY = adjustY; }
    // Display time, in 1/300 s.
    int getDispDuration300() const { return _dispDuration300; }
    void setDispDuration300(int dispDuration300) { _dispDuration300 = dispDuration300; }
    // The display does not end by time.
    bool getDispDurationUnlimited() const { return _dispDurationUnlimited; }
    void setDispDurationUnlimited(bool dispDurationUnlimited) {
        _dispDurationUnlimited = dispDurationUnlimited;
    }

private:
    ObjectEffectSettingData() = default;
    bool init(const rapidjson::Value& json);

    int _id = 0;
    std::string _name;
    EnumAnimationType _animationType{};
    int _effectId = 0;
    int _particleId = 0;
    bool _objectSwitch = false;
    int _objectSwitchId = 0;
    int _systemSwitchId = 0;
    EnumPositionType _positionType{};
    int _connectionId = 0;
    int _adjustX = 0;
    int _adjustY = 0;
    int _dispDuration300 = 0;
    bool _dispDurationUnlimited = false;
};

}  // namespace zerv::data
