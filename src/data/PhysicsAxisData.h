/*
 * Describes a motor joint as plain data: what it joins, how it turns and what drives or brakes it.
 * A record comes from create, which runs the virtual init to fill the shared base members and then
 * the fields here. The upper and lower ends are two connections of the same layout, and turning
 * right, turning left and braking each have a switch and a key of their own. Flags say which of
 * these groups apply, but the values of a group are stored whether or not its flag is set. Setters
 * check nothing and change a single field.
 */
#pragma once

#include <rapidjson/fwd.h>

#include "data/PhysicsBaseData.h"

namespace zerv::data {

// An axis (motor joint) between the bodies of its upper and lower
// connections, driven and braked by switches or operation keys.
class PhysicsAxisData : public PhysicsBaseData {
public:
    // Null when a required member is missing, so test the result before using it. It hides the
    // base's create, which would build a record without the axis fields.
    static engine::RefPtr<PhysicsAxisData> create(const rapidjson::Value& json);

    // Size of the drawn axis.
    double getWidth() const { return _width; }
    // Width and height are separate doubles and nothing here keeps their ratio, so resizing in
    // proportion means calling both setters.
    void setWidth(double value) { _width = value; }
    double getHeight() const { return _height; }
    void setHeight(double value) { _height = value; }
    // The axis has a turning drive.
    bool getAddRightRotation() const { return _addRightRotation; }
    void setAddRightRotation(bool value) { _addRightRotation = value; }
    bool getReverseDirection() const { return _reverseDirection; }
    // Independent of getAddRightRotation: changing the direction does not switch the drive on.
    void setReverseDirection(bool value) { _reverseDirection = value; }
    bool getAddBrakeFunction() const { return _addBrakeFunction; }
    void setAddBrakeFunction(bool value) { _addBrakeFunction = value; }
    // The switches below drive it.
    bool getEnableBySwitch() const { return _enableBySwitch; }
    void setEnableBySwitch(bool value) { _enableBySwitch = value; }
    // Revolutions per minute.
    double getRpm() const { return _rpm; }
    // A value of 60 means one full turn a second, that is 360 degrees a second; divide by 60
    // before working in turns per second.
    void setRpm(double value) { _rpm = value; }
    double getTorque() const { return _torque; }
    void setTorque(double value) { _torque = value; }
    double getDampingRatio() const { return _dampingRatio; }
    void setDampingRatio(double value) { _dampingRatio = value; }
    // The three values name one switch together. Change them as a set, or the record points at a
    // mixture of two switches. The left rotation and brake switches follow the same pattern.
    int getRightRotationSwitchId() const { return _rightRotationSwitchId; }
    void setRightRotationSwitchId(int value) { _rightRotationSwitchId = value; }
    int getRightRotationSwitchObjectId() const { return _rightRotationSwitchObjectId; }
    void setRightRotationSwitchObjectId(int value) { _rightRotationSwitchObjectId = value; }
    int getRightRotationSwitchQualifierId() const { return _rightRotationSwitchQualifierId; }
    void setRightRotationSwitchQualifierId(int value) { _rightRotationSwitchQualifierId = value; }
    int getLeftRotationSwitchId() const { return _leftRotationSwitchId; }
    void setLeftRotationSwitchId(int value) { _leftRotationSwitchId = value; }
    int getLeftRotationSwitchObjectId() const { return _leftRotationSwitchObjectId; }
    void setLeftRotationSwitchObjectId(int value) { _leftRotationSwitchObjectId = value; }
    int getLeftRotationSwitchQualifierId() const { return _leftRotationSwitchQualifierId; }
    void setLeftRotationSwitchQualifierId(int value) { _leftRotationSwitchQualifierId = value; }
    int getBrakeSwitchId() const { return _brakeSwitchId; }
    void setBrakeSwitchId(int value) { _brakeSwitchId = value; }
    int getBrakeSwitchObjectId() const { return _brakeSwitchObjectId; }
    void setBrakeSwitchObjectId(int value) { _brakeSwitchObjectId = value; }
    int getBrakeSwitchQualifierId() const { return _brakeSwitchQualifierId; }
    void setBrakeSwitchQualifierId(int value) { _brakeSwitchQualifierId = value; }
    // The upper end is these four values together. When moving it to another part, replace the
    // sub-id too, since a connection point belongs to the part it was chosen on.
    int getUpperId() const { return _upperId; }
    void setUpperId(int value) { _upperId = value; }
    int getUpperSubId() const { return _upperSubId; }
    void setUpperSubId(int value) { _upperSubId = value; }
    int getUpperX() const { return _upperX; }
    // Connection points are whole pixels, unlike the drawn size: a double of 12.7 passed here is
    // stored as 12.
    void setUpperX(int value) { _upperX = value; }
    int getUpperY() const { return _upperY; }
    void setUpperY(int value) { _upperY = value; }
    int getLowerId() const { return _lowerId; }
    void setLowerId(int value) { _lowerId = value; }
    int getLowerSubId() const { return _lowerSubId; }
    void setLowerSubId(int value) { _lowerSubId = value; }
    int getLowerX() const { return _lowerX; }
    void setLowerX(int value) { _lowerX = value; }
    int getLowerY() const { return _lowerY; }
    void setLowerY(int value) { _lowerY = value; }
    // The operation keys below are in use.
    bool getUseVerificationKey() const { return _useVerificationKey; }
    // Separate from setEnableBySwitch, so the record can have switches, keys, both or neither in
    // use.
    void setUseVerificationKey(bool value) { _useVerificationKey = value; }
    int getRightRotationKeyId() const { return _rightRotationKeyId; }
    void setRightRotationKeyId(int value) { _rightRotationKeyId = value; }
    int getLeftRotationKeyId() const { return _leftRotationKeyId; }
    void setLeftRotationKeyId(int value) { _leftRotationKeyId = value; }
    int getBrakeKeyId() const { return _brakeKeyId; }
    void setBrakeKeyId(int value) { _brakeKeyId = value; }

protected:
    // Protected rather than private, so a derived record can still be built on this one while
    // outside code has to use create.
    PhysicsAxisData() = default;
    bool init(const rapidjson::Value& json) override;

private:
    double _width = 0.0;
    double _height = 0.0;
    bool _addRightRotation = false;
    bool _reverseDirection = false;
    bool _addBrakeFunction = false;
    bool _enableBySwitch = false;
    double _rpm = 0.0;
    double _torque = 0.0;
    double _dampingRatio = 0.0;
    int _rightRotationSwitchId = 0;
    int _rightRotationSwitchObjectId = 0;
    int _rightRotationSwitchQualifierId = 0;
    int _leftRotationSwitchId = 0;
    int _leftRotationSwitchObjectId = 0;
    int _leftRotationSwitchQualifierId = 0;
    int _brakeSwitchId = 0;
    int _brakeSwitchObjectId = 0;
    int _brakeSwitchQualifierId = 0;
    int _upperId = 0;
    // Starts as "no connection point" and not 0, because init leaves it alone when the file lacks
    // the member. The lower end does the same.
    int _upperSubId = NO_CONNECT_SUB_ID;
    int _upperX = 0;
    int _upperY = 0;
    int _lowerId = 0;
    int _lowerSubId = NO_CONNECT_SUB_ID;
    int _lowerX = 0;
    int _lowerY = 0;
    bool _useVerificationKey = false;
    int _rightRotationKeyId = 0;
    int _leftRotationKeyId = 0;
    int _brakeKeyId = 0;
};

}  // namespace zerv::data
