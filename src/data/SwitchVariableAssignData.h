#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A change of one switch or one variable of the play state, held by the
// scene-change settings and by course points. Addresses follow the form of
// SwitchVariableConditionData. The runtime resolves the address and the
// operand, then asks assignSwitch or assignVariable for the new value; a
// read-only switch or variable is left as it is by the play state itself.
class SwitchVariableAssignData : public engine::Ref {
public:
    enum class EnumSwitchAssignValue : int32_t {
        On = 0,
        Off = 1,
        Toggle = 2,
        None = 3,
    };
    // Where the operand comes from.
    enum class EnumVariableAssignValueType : int32_t {
        Constant = 0,
        Variable = 1,
        Random = 2,
        Script = 3,
    };
    // How the operand is applied; the codes of ValueOperation::AssignOperator.
    enum class EnumVariavleAssignValue : int32_t {
        Set = 0,
        Add = 1,
        Subtract = 2,
        Multiply = 3,
        Divide = 4,
        Remainder = 5,
    };

    // Null (with a warning) when any member is missing.
    static engine::RefPtr<SwitchVariableAssignData> create(const rapidjson::Value& json);

    // The switch's new value: on, off, inverted, or unchanged for any other
    // switch value.
    bool assignSwitch(bool current) const;
    // The variable's new value for operand x; unchanged for an unknown
    // operator. Division and remainder by 0 give not a number.
    double assignVariable(double v, double x) const;
    // The random operand: an integer from randomMin to randomMax, made from
    // the non-negative random number r.
    double getRandomOperand(uint64_t r) const;
    // The same from the C library's generator.
    double getRandomOperand() const;

    bool getSwtch() const { return _swtch; }
    void setSwtch(bool swtch) { _swtch = swtch; }
    int getSwitchId() const { return _switchId; }
    void setSwitchId(int id) { _switchId = id; }
    int getSwitchObjectId() const { return _switchObjectId; }
    void setSwitchObjectId(int id) { _switchObjectId = id; }
    int getSwitchQualifierId() const { return _switchQualifierId; }
    void setSwitchQualifierId(int id) { _switchQualifierId = id; }
    EnumSwitchAssignValue getSwitchValue() const { return _switchValue; }
    void setSwitchValue(EnumSwitchAssignValue value) { _switchValue = value; }
    int getVariableId() const { return _variableId; }
    void setVariableId(int id) { _variableId = id; }
    int getVariableObjectId() const { return _variableObjectId; }
    void setVariableObjectId(int id) { _variableObjectId = id; }
    int getVariableQualifierId() const { return _variableQualifierId; }
    void setVariableQualifierId(int id) { _variableQualifierId = id; }
    EnumVariableAssignValueType getVariableAssignValueType() const { return _variableAssignValueType; }
    void setVariableAssignValueType(EnumVariableAssignValueType type) { _variableAssignValueType = type; }
    EnumVariavleAssignValue getVariableAssignOperator() const { return _variableAssignOperator; }
    void setVariableAssignOperator(EnumVariavleAssignValue op) { _variableAssignOperator = op; }
    double getAssignValue() const { return _assignValue; }
    void setAssignValue(double value) { _assignValue = value; }
    int getAssignVariableId() const { return _assignVariableId; }
    void setAssignVariableId(int id) { _assignVariableId = id; }
    int getAssignVariableObjectId() const { return _assignVariableObjectId; }
    void setAssignVariableObjectId(int id) { _assignVariableObjectId = id; }
    int getAssignVariableQualifierId() const { return _assignVariableQualifierId; }
    void setAssignVariableQualifierId(int id) { _assignVariableQualifierId = id; }
    int getRandomMin() const { return _randomMin; }
    void setRandomMin(int value) { _randomMin = value; }
    int getRandomMax() const { return _randomMax; }
    void setRandomMax(int value) { _randomMax = value; }
    // The script whose result is the operand of value type 3.
    const std::string& getAssignScript() const { return _assignScript; }
    void setAssignScript(std::string script) { _assignScript = std::move(script); }

private:
    SwitchVariableAssignData() = default;
    bool init(const rapidjson::Value& json);

    bool _swtch = false;
    int _switchId = 0;
    int _switchObjectId = 0;
    int _switchQualifierId = 0;
    EnumSwitchAssignValue _switchValue = EnumSwitchAssignValue::None;
    int _variableId = 0;
    int _variableObjectId = 0;
    int _variableQualifierId = 0;
    EnumVariableAssignValueType _variableAssignValueType = EnumVariableAssignValueType::Constant;
    EnumVariavleAssignValue _variableAssignOperator = EnumVariavleAssignValue::Add;
    double _assignValue = 0.0;
    int _assignVariableId = 0;
    int _assignVariableObjectId = 0;
    int _assignVariableQualifierId = 0;
    int _randomMin = 0;
    int _randomMax = 0;
    std::string _assignScript;
};

}  // namespace zerv::data
