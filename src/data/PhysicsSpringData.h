/*
 * Keeps the settings of a spring and of the two connections it joins. The numbers 1 and 2 mark the
 * two ends throughout, so the angle flag, id, sub id and position with the same number belong
 * together. Values are stored as given: the setters neither check a range, such as a negative
 * damping coefficient, nor adjust another member.
 */
#pragma once

#include <rapidjson/fwd.h>

#include "data/PhysicsBaseData.h"

namespace zerv::data {

// A spring between the bodies of its two connections.
class PhysicsSpringData : public PhysicsBaseData {
public:
    // Each call makes a new record, or gives null when a required member is missing.
    static engine::RefPtr<PhysicsSpringData> create(const rapidjson::Value& json);

    // Fix the angle at connection 1, at connection 2.
    bool getFixConnectAngle1() const { return _fixConnectAngle1; }
    // Affects end 1 only; both ends can be fixed, or neither.
    void setFixConnectAngle1(bool value) { _fixConnectAngle1 = value; }
    bool getFixConnectAngle2() const { return _fixConnectAngle2; }
    void setFixConnectAngle2(bool value) { _fixConnectAngle2 = value; }
    double getSpringConstant() const { return _springConstant; }
    void setSpringConstant(double value) { _springConstant = value; }
    double getDampingCoefficient() const { return _dampingCoefficient; }
    void setDampingCoefficient(double value) { _dampingCoefficient = value; }
    double getNaturalLength() const { return _naturalLength; }
    void setNaturalLength(double value) { _naturalLength = value; }
    double getWidth() const { return _width; }
    void setWidth(double value) { _width = value; }
    int getConnectId1() const { return _connectId1; }
    void setConnectId1(int value) { _connectId1 = value; }
    int getConnectSubId1() const { return _connectSubId1; }
    void setConnectSubId1(int value) { _connectSubId1 = value; }
    int getConnectX1() const { return _connectX1; }
    void setConnectX1(int value) { _connectX1 = value; }
    int getConnectY1() const { return _connectY1; }
    void setConnectY1(int value) { _connectY1 = value; }
    int getConnectId2() const { return _connectId2; }
    void setConnectId2(int value) { _connectId2 = value; }
    int getConnectSubId2() const { return _connectSubId2; }
    void setConnectSubId2(int value) { _connectSubId2 = value; }
    int getConnectX2() const { return _connectX2; }
    void setConnectX2(int value) { _connectX2 = value; }
    int getConnectY2() const { return _connectY2; }
    void setConnectY2(int value) { _connectY2 = value; }

protected:
    PhysicsSpringData() = default;
    // A false result leaves the members read so far filled in, which is why create then drops the
    // object instead of returning it.
    bool init(const rapidjson::Value& json) override;

private:
    bool _fixConnectAngle1 = false;
    bool _fixConnectAngle2 = false;
    double _springConstant = 0.0;
    double _dampingCoefficient = 0.0;
    double _naturalLength = 0.0;
    double _width = 0.0;
    int _connectId1 = 0;
    // The sub id may be absent from the JSON; this value then shows that the connection has none.
    int _connectSubId1 = NO_CONNECT_SUB_ID;
    int _connectX1 = 0;
    int _connectY1 = 0;
    int _connectId2 = 0;
    int _connectSubId2 = NO_CONNECT_SUB_ID;
    int _connectX2 = 0;
    int _connectY2 = 0;
};

}  // namespace zerv::data
