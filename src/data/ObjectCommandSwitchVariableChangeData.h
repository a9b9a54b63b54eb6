#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

#include <js/TypeDecls.h>

#include "data/ObjectCommandData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Changes one switch (on, off, toggle) or one variable (assigned, added to, ... by a constant, another
// variable, a random integer or a script result).
class ObjectCommandSwitchVariableChangeData : public ObjectCommandData {
public:
    static constexpr EnumObjCommandType TYPE = EnumObjCommandType::SwitchVariableChange;

    enum class EnumSwitchAssignValue : int32_t { On = 0, Off = 1, Toggle = 2 };
    enum class EnumVariableAssignOperatorType : int32_t {
        Assign = 0,
        Add = 1,
        Subtract = 2,
        Multiply = 3,
        Divide = 4,     // a divisor of 0 gives not a number
        Remainder = 5,  // of the integer parts; a divisor whose integer part is 0 gives not a number
    };
    enum class EnumVariableAssignValueType : int32_t {
        Constant = 0,  // assignValue
        Variable = 1,  // another variable
        Random = 2,    // a random integer from randomMin to randomMax
        Script = 3,    // the result of assignScript
    };

    static engine::RefPtr<ObjectCommandSwitchVariableChangeData> create(const rapidjson::Value& json);
    // From a script object: turn switch -1 of object -1 on, or assign the constant 0.0 to variable -1, random
    // range 0 to 100, empty script; changed by the properties of the same names.
    static engine::RefPtr<ObjectCommandSwitchVariableChangeData> create(JSContext* cx,
                                                                        JS::HandleObject object);

    // Reads the member "switchVariableChange" (absent keys read as 0 and false).
    bool init(const rapidjson::Value& json) override;

    // Change a switch (true) or a variable (false).
    bool getSwtch() const { return _swtch; }
    void setSwtch(bool value) { _swtch = value; }
    // Object of the switch (0 the project-wide switches, -2 the executing object, -5 its locked objects, -7
    // its parent).
    int getSwitchObjectId() const { return _switchObjectId; }
    void setSwitchObjectId(int value) { _switchObjectId = value; }
    // The switch.
    int getSwitchId() const { return _switchId; }
    void setSwitchId(int value) { _switchId = value; }
    // Which instances.
    EnumQualifierType getSwitchQualifierId() const { return _switchQualifierId; }
    void setSwitchQualifierId(EnumQualifierType value) { _switchQualifierId = value; }
    // How the switch changes; a read-only switch is left unchanged.
    EnumSwitchAssignValue getSwitchValue() const { return _switchValue; }
    void setSwitchValue(EnumSwitchAssignValue value) { _switchValue = value; }
    // Object of the variable, as for the switch.
    int getVariableObjectId() const { return _variableObjectId; }
    void setVariableObjectId(int value) { _variableObjectId = value; }
    // The variable.
    int getVariableId() const { return _variableId; }
    void setVariableId(int value) { _variableId = value; }
    // Which instances.
    EnumQualifierType getVariableQualifierId() const { return _variableQualifierId; }
    void setVariableQualifierId(EnumQualifierType value) { _variableQualifierId = value; }
    // How the operand changes the variable (applyAssignment).
    EnumVariableAssignOperatorType getVariableAssignOperator() const { return _variableAssignOperator; }
    void setVariableAssignOperator(EnumVariableAssignOperatorType value) { _variableAssignOperator = value; }
    // Source of the operand.
    EnumVariableAssignValueType getVariableAssignValueType() const { return _variableAssignValueType; }
    void setVariableAssignValueType(EnumVariableAssignValueType value) { _variableAssignValueType = value; }
    // The constant operand.
    double getAssignValue() const { return _assignValue; }
    void setAssignValue(double value) { _assignValue = value; }
    // Object of the operand variable.
    int getAssignVariableObjectId() const { return _assignVariableObjectId; }
    void setAssignVariableObjectId(int value) { _assignVariableObjectId = value; }
    // The operand variable.
    int getAssignVariableId() const { return _assignVariableId; }
    void setAssignVariableId(int value) { _assignVariableId = value; }
    // Which instance of that object.
    EnumQualifierType getAssignVariableQualifierId() const { return _assignVariableQualifierId; }
    void setAssignVariableQualifierId(EnumQualifierType value) { _assignVariableQualifierId = value; }
    // Lower bound of the random operand.
    int getRandomMin() const { return _randomMin; }
    void setRandomMin(int value) { _randomMin = value; }
    // Upper bound of the random operand (inclusive).
    int getRandomMax() const { return _randomMax; }
    void setRandomMax(int value) { _randomMax = value; }

    // The script expression whose result is the operand.
    const std::string& getAssignScript() const { return _assignScript; }
    void setAssignScript(std::string script) { _assignScript = std::move(script); }

    // A random operand from randomMin to randomMax, both included (bounds
    // given the wrong way round are swapped).
    int getRandomOperand() const;
    // The variable's new value when it holds current and the operand is
    // operand. Division by 0 and a remainder by a divisor whose integer part
    // is 0 give not a number (logged); no integer division can fault.
    double applyAssignment(double current, double operand) const;

private:
    ObjectCommandSwitchVariableChangeData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    bool _swtch = false;
    int _switchObjectId = 0;
    int _switchId = 0;
    EnumQualifierType _switchQualifierId = EnumQualifierType{0};
    EnumSwitchAssignValue _switchValue = EnumSwitchAssignValue{0};
    int _variableObjectId = 0;
    int _variableId = 0;
    EnumQualifierType _variableQualifierId = EnumQualifierType{0};
    EnumVariableAssignOperatorType _variableAssignOperator = EnumVariableAssignOperatorType{0};
    EnumVariableAssignValueType _variableAssignValueType = EnumVariableAssignValueType{0};
    double _assignValue = 0.0;
    int _assignVariableObjectId = 0;
    int _assignVariableId = 0;
    EnumQualifierType _assignVariableQualifierId = EnumQualifierType{0};
    int _randomMin = 0;
    int _randomMax = 0;
    std::string _assignScript;
};

}  // namespace zerv::data
