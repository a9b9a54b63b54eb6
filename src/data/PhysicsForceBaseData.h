#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// What the force fields among the physics parts share: strength, direction,
// the range they act in and the body they are fixed to. Like the other
// physics records, every member is required unless marked optional.
class PhysicsForceBaseData : public engine::Ref {
public:
    // Shape of a limited range: fan-shaped (fanAngle) or, for any other
    // value, band-shaped (bandWidth).
    enum class EnumRangeType : int32_t {
        Fan = 0,
        Band = 1,
    };

    static engine::RefPtr<PhysicsForceBaseData> create(const rapidjson::Value& json);

    // The field turns with the body it is fixed to.
    bool getRotateAccordingToConnectedObject() const { return _rotateAccordingToConnectedObject; }
    void setRotateAccordingToConnectedObject(bool value) { _rotateAccordingToConnectedObject = value; }
    // The field acts only within a range of directions.
    bool getLimitDirectionRange() const { return _limitDirectionRange; }
    void setLimitDirectionRange(bool value) { _limitDirectionRange = value; }
    bool getEnableBySwitch() const { return _enableBySwitch; }
    void setEnableBySwitch(bool value) { _enableBySwitch = value; }
    double getStrength() const { return _strength; }
    void setStrength(double value) { _strength = value; }
    // Degrees.
    double getDirection() const { return _direction; }
    void setDirection(double value) { _direction = value; }
    EnumRangeType getrangeType() const { return _rangeType; }
    void setrangeType(EnumRangeType type) { _rangeType = type; }
    // Degrees.
    double getFanAngle() const { return _fanAngle; }
    void setFanAngle(double value) { _fanAngle = value; }
    // Pixels.
    double getBandWidth() const { return _bandWidth; }
    void setBandWidth(double value) { _bandWidth = value; }
    int getConnectId() const { return _connectId; }
    void setConnectId(int value) { _connectId = value; }
    int getConnectSubId() const { return _connectSubId; }
    void setConnectSubId(int value) { _connectSubId = value; }
    int getConnectX() const { return _connectX; }
    void setConnectX(int value) { _connectX = value; }
    int getConnectY() const { return _connectY; }
    void setConnectY(int value) { _connectY = value; }
    // The operation keys of the derived record are in use.
    bool getUseVerificationKey() const { return _useVerificationKey; }
    void setUseVerificationKey(bool value) { _useVerificationKey = value; }

    // The field is fan-shaped unless its range is limited and its range type
    // is not Fan.
    bool isFanShaped() const { return !_limitDirectionRange || _rangeType == EnumRangeType::Fan; }

protected:
    PhysicsForceBaseData() = default;
    // Reads the members above; false (logged) at the first missing one.
    virtual bool init(const rapidjson::Value& json);

private:
    bool _rotateAccordingToConnectedObject = false;
    bool _limitDirectionRange = false;
    bool _enableBySwitch = false;
    double _strength = 0.0;
    double _direction = 0.0;
    EnumRangeType _rangeType = EnumRangeType::Fan;
    double _fanAngle = 0.0;
    double _bandWidth = 0.0;
    int _connectId = 0;
    int _connectSubId = -1;  // no connection point
    int _connectX = 0;
    int _connectY = 0;
    bool _useVerificationKey = false;
};

}  // namespace zerv::data
