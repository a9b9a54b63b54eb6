#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Locks the executing object on to other objects: those touching it, inside its viewport light, on screen or
// touched by its attack, filtered by object group or object and optionally by a switch or variable of the
// candidate.
class ObjectCommandObjectLockData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::ObjectLock;

    enum class EnumUseSwitchVariable : int32_t { Switch = 0, Variable = 1, None = 2 };
    enum class EnumSwitchCondition : int32_t {
        On = 0,
        Off = 1,
        OffToOn = 2,  // changed from off to on
        OnToOff = 3,  // changed from on to off
    };
    enum class EnumVariableCompareValueType : int32_t {
        Constant = 0,  // compareValue
        Variable = 1,  // another variable's value
        NotANumber = 2,
    };

    static engine::RefPtr<ObjectCommandObjectLockData> create(const rapidjson::Value& json);
    // From a script object: no lock option, any group, no switch or variable test, changed by the properties
    // of the same names; without "objectGroup", "objectTypeByType" (counted from 1) gives the group.
    static engine::RefPtr<ObjectCommandObjectLockData> create(JSContext* cx, JS::HandleObject object);

    // Reads the member "objectLock"; "lockObjectTouchedByThisObjectAttack" may be absent (false).
    bool init(const rapidjson::Value& json) override;

    // Lock on to objects that touch this object.
    bool getLockTouchedObject() const { return _lockTouchedObject; }
    void setLockTouchedObject(bool value) { _lockTouchedObject = value; }
    // Lock on to objects inside this object's viewport light.
    bool getLockViewportLightObject() const { return _lockViewportLightObject; }
    void setLockViewportLightObject(bool value) { _lockViewportLightObject = value; }
    // Lock on to objects on screen.
    bool getLockObjectOnScreen() const { return _lockObjectOnScreen; }
    void setLockObjectOnScreen(bool value) { _lockObjectOnScreen = value; }
    // Lock on to objects that this object's attack areas touch. When none of the four lock options is on,
    // every object is a candidate.
    bool getLockObjectTouchedByThisObjectAttack() const { return _lockObjectTouchedByThisObjectAttack; }
    void setLockObjectTouchedByThisObjectAttack(bool value) { _lockObjectTouchedByThisObjectAttack = value; }
    // Object filter: 0 by object group, 1 by object.
    int getObjectType() const { return _objectType; }
    void setObjectType(int value) { _objectType = value; }
    // Object group of the filter (-1 any group).
    int getObjectGroup() const { return _objectGroup; }
    void setObjectGroup(int value) { _objectGroup = value; }
    // Object of the filter (-1 none).
    int getObjectId() const { return _objectId; }
    void setObjectId(int value) { _objectId = value; }
    // Extra test on the candidates.
    EnumUseSwitchVariable getUseType() const { return _useType; }
    void setUseType(EnumUseSwitchVariable value) { _useType = value; }
    // The candidate's own switch tested by the switch test.
    int getSwitchId() const { return _switchId; }
    void setSwitchId(int value) { _switchId = value; }
    // The switch test.
    EnumSwitchCondition getSwitchCondition() const { return _switchCondition; }
    void setSwitchCondition(EnumSwitchCondition value) { _switchCondition = value; }
    // The candidate's own variable tested by the variable test.
    int getVariableId() const { return _variableId; }
    void setVariableId(int value) { _variableId = value; }
    // Comparison: 0 <, 1 <=, 2 ==, 3 >=, 4 >, 5 != (the variable is the left operand).
    int getCompareVariableOperator() const { return _compareVariableOperator; }
    void setCompareVariableOperator(int value) { _compareVariableOperator = value; }
    // Kind of right operand.
    EnumVariableCompareValueType getCompareValueType() const { return _compareValueType; }
    void setCompareValueType(EnumVariableCompareValueType value) { _compareValueType = value; }
    // Constant right operand.
    double getCompareValue() const { return _compareValue; }
    void setCompareValue(double value) { _compareValue = value; }
    // Object of the right-operand variable (0 project-wide).
    int getCompareVariableObjectId() const { return _compareVariableObjectId; }
    void setCompareVariableObjectId(int value) { _compareVariableObjectId = value; }
    // The right-operand variable.
    int getCompareVariableId() const { return _compareVariableId; }
    void setCompareVariableId(int value) { _compareVariableId = value; }
    // Instance of that object.
    EnumQualifierType getCompareVariableQualifierId() const { return _compareVariableQualifierId; }
    void setCompareVariableQualifierId(EnumQualifierType value) { _compareVariableQualifierId = value; }

private:
    ObjectCommandObjectLockData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    bool _lockTouchedObject = false;
    bool _lockViewportLightObject = false;
    bool _lockObjectOnScreen = false;
    bool _lockObjectTouchedByThisObjectAttack = false;
    int _objectType = 0;
    int _objectGroup = 0;
    int _objectId = 0;
    EnumUseSwitchVariable _useType = EnumUseSwitchVariable{0};
    int _switchId = 0;
    EnumSwitchCondition _switchCondition = EnumSwitchCondition{0};
    int _variableId = 0;
    int _compareVariableOperator = 0;
    EnumVariableCompareValueType _compareValueType = EnumVariableCompareValueType{0};
    double _compareValue = 0.0;
    int _compareVariableObjectId = 0;
    int _compareVariableId = 0;
    EnumQualifierType _compareVariableQualifierId = EnumQualifierType{0};
};

}  // namespace zerv::data
