#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A switch or variable change made when a tile gimmick fires; the changes of
// a tile run in list order. Owners and qualifiers are coded as in
// TileSwitchVariableConditionData. The tile runtime resolves the addresses
// and the operand (a constant, another variable, a random integer, or the
// value of assignScript, which the script subsystem compiles) and asks
// assignSwitch/assignVariable for the new value.
class TileSwitchVariableAssignData : public engine::Ref {
public:
    enum class EnumQualifierType : int32_t {
        Single = -1,
        All = -2,
    };
    enum class EnumVariableAssignValueType : int32_t {
        Constant = 0,
        Variable = 1,
        Random = 2,
        Script = 3,
    };
    // The codes of ValueOperation::AssignOperator.
    enum class EnumVariableAssignOperatorType : int32_t {
        Set = 0,
        Add = 1,
        Subtract = 2,
        Multiply = 3,
        Divide = 4,
        Remainder = 5,
    };

    // Members are read without a presence test (absent numbers read as 0),
    // the script as below.
    static engine::RefPtr<TileSwitchVariableAssignData> create(const rapidjson::Value& json);

    // The switch's new value: on (0), off (1), toggled (2), else unchanged.
    // Read-only switches are left alone by the play state itself.
    bool assignSwitch(bool current) const;
    // The variable's new value for operand x. Division and remainder by 0
    // give not-a-number.
    double assignVariable(double v, double x) const;
    // A random integer from randomMin to randomMax inclusive.
    double getRandomOperand() const;

    bool getSwtch() const { return _swtch; }
    void setSwtch(bool swtch) { _swtch = swtch; }
    int getSwitchObjectId() const { return _switchObjectId; }
    void setSwitchObjectId(int id) { _switchObjectId = id; }
    EnumQualifierType getSwitchQualifierId() const { return _switchQualifierId; }
    void setSwitchQualifierId(EnumQualifierType id) { _switchQualifierId = id; }
    int getSwitchId() const { return _switchId; }
    void setSwitchId(int id) { _switchId = id; }
    int getSwitchValue() const { return _switchValue; }
    void setSwitchValue(int value) { _switchValue = value; }
    int getVariableObjectId() const { return _variableObjectId; }
    void setVariableObjectId(int id) { _variableObjectId = id; }
    int getVariableId() const { return _variableId; }
    void setVariableId(int id) { _variableId = id; }
    EnumQualifierType getVariableQualifierId() const { return _variableQualifierId; }
    void setVariableQualifierId(EnumQualifierType id) { _variableQualifierId = id; }
    EnumVariableAssignValueType getVariableAssignValueType() const { return _variableAssignValueType; }
    void setVariableAssignValueType(EnumVariableAssignValueType type) { _variableAssignValueType = type; }
    EnumVariableAssignOperatorType getVariableAssignOperator() const { return _variableAssignOperator; }
    void setVariableAssignOperator(EnumVariableAssignOperatorType op) { _variableAssignOperator = op; }
    double getAssignValue() const { return _assignValue; }
    void setAssignValue(double value) { _assignValue = value; }
    int getAssignVariableObjectId() const { return _assignVariableObjectId; }
    void setAssignVariableObjectId(int id) { _assignVariableObjectId = id; }
    int getAssignVariableId() const { return _assignVariableId; }
    void setAssignVariableId(int id) { _assignVariableId = id; }
    EnumQualifierType getAssignVariableQualifierId() const { return _assignVariableQualifierId; }
    void setAssignVariableQualifierId(EnumQualifierType id) { _assignVariableQualifierId = id; }
    int getRandomMin() const { return _randomMin; }
    void setRandomMin(int value) { _randomMin = value; }
    int getRandomMax() const { return _randomMax; }
    void setRandomMax(int value) { _randomMax = value; }
    // The script expression (JavaScript) of value type 3: "javaScript" when
    // the file says "useCoffeeScript": true, else "assignScript".
    const std::string& getAssignScript() const { return _assignScript; }
    void setAssignScript(std::string script) { _assignScript = std::move(script); }

private:
    TileSwitchVariableAssignData() = default;
    bool init(const rapidjson::Value& json);

    bool _swtch = false;
    int _switchObjectId = 0;
    EnumQualifierType _switchQualifierId{};
    int _switchId = 0;
    int _switchValue = 0;
    int _variableObjectId = 0;
    int _variableId = 0;
    EnumQualifierType _variableQualifierId{};
    EnumVariableAssignValueType _variableAssignValueType = EnumVariableAssignValueType::Constant;
    EnumVariableAssignOperatorType _variableAssignOperator = EnumVariableAssignOperatorType::Set;
    double _assignValue = 0.0;
    int _assignVariableObjectId = 0;
    int _assignVariableId = 0;
    EnumQualifierType _assignVariableQualifierId{};
    int _randomMin = 0;
    int _randomMax = 0;
    std::string _assignScript;
};

}  // namespace zerv::data
