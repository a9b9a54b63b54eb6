#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that shows a particle animation.
class ObjectCommandParticleShowData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ParticleShow;

    static engine::RefPtr<ObjectCommandParticleShowData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandParticleShowData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The particle animation.
    int getParticleId() const { return _particleId; }
    void setParticleId(int particleId) { _particleId = particleId; }
    // Emit from one of the object's connection points.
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
    // Emission time in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // Emit until removed.
    bool getDurationUnlimited() const { return _durationUnlimited; }
    void setDurationUnlimited(bool durationUnlimited) { _durationUnlimited = durationUnlimited; }
    // 0 at the executing object; 1 at every object the executing object has locked.
    int getPositionType() const { return _positionType; }
    void setPositionType(int positionType) { _positionType = positionType; }

private:
    ObjectCommandParticleShowData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _particleId = 0;
    bool _useConnect = false;
    int _connectId = 0;
    int _adjustX = 0;
    int _adjustY = 0;
    int _duration300 = 0;
    bool _durationUnlimited = false;
    int _positionType = 0;
};

}  // namespace zerv::data
