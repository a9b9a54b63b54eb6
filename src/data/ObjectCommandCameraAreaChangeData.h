#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The command that scales the camera's display area.
class ObjectCommandCameraAreaChangeData : public ObjectCommandData {
public:
    // Position of the scaled area.
    enum class EnumPosition : int32_t {
        Center = 0,
    };

    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::CameraAreaChange;

    static engine::RefPtr<ObjectCommandCameraAreaChangeData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectCommandCameraAreaChangeData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Horizontal scale of the display area (1.0 the normal area).
    double getXRate() const { return _xRate; }
    void setXRate(double xRate) { _xRate = xRate; }
    // Vertical scale of the display area.
    double getYRate() const { return _yRate; }
    void setYRate(double yRate) { _yRate = yRate; }
    // Time of the change, in 1/300 s.
    int getDuration300() const { return _duration300; }
    void setDuration300(int duration300) { _duration300 = duration300; }
    // Position of the scaled area; only Center is used, and neither road reads it.
    EnumPosition getPositionType() const { return _positionType; }
    void setPositionType(EnumPosition positionType) { _positionType = positionType; }

private:
    ObjectCommandCameraAreaChangeData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    double _xRate = 0.0;
    double _yRate = 0.0;
    int _duration300 = 0;
    EnumPosition _positionType{};
};

}  // namespace zerv::data
