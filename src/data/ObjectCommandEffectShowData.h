#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that shows an effect animation.
class ObjectCommandEffectShowData : public ObjectCommandData {
public:
    // Where it is shown: at the executing object, or at every object the executing object has locked.
    enum class EnumPosition : int32_t {
        Object = 0,
        LockedObjects = 1,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::EffectShow;

    static engine::RefPtr<ObjectCommandEffectShowData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandEffectShowData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The effect animation.
    int getEffectId() const { return _effectId; }
    void setEffectId(int effectId) { _effectId = effectId; }
    // Where the effect is shown.
    EnumPosition getPositionType() const { return _positionType; }
    void setPositionType(EnumPosition positionType) { _positionType = positionType; }
    // Place the effect at one of the object's connection points.
    bool getUseConnect() const { return _useConnect; }
    void setUseConnect(bool useConnect) { _useConnect = useConnect; }
    // That connection point.
    int getConnectId() const { return _connectId; }
    void setConnectId(int connectId) { _connectId = connectId; }
    // Horizontal offset.
    int getAdjustX() const { return _adjustX; }
    void setAdjustX(int adjustX) { _adjustX = adjustX; }
    // Vertical offset.
    int getAdjustY() const { return _adjustY; }
    void setAdjustY(int adjustY) { _adjustY = adjustY; }
    // Display time in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // Show until removed; duration300 is ignored.
    bool getDurationUnlimited() const { return _durationUnlimited; }
    void setDurationUnlimited(bool durationUnlimited) { _durationUnlimited = durationUnlimited; }

private:
    ObjectCommandEffectShowData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _effectId = 0;
    EnumPosition _positionType{};
    bool _useConnect = false;
    int _connectId = 0;
    int _adjustX = 0;
    int _adjustY = 0;
    int _duration300 = 0;
    bool _durationUnlimited = false;
};

}  // namespace zerv::data
