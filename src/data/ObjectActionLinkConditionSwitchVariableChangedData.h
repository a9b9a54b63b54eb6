#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that tests a switch (its state or change) or compares a variable with a constant or
// another variable.
class ObjectActionLinkConditionSwitchVariableChangedData : public ObjectActionLinkConditionData {
public:
    // What the switch must do: be on, be off, change from off to on, change from on to off.
    enum class EnumSwitchCondition : int32_t {
        On = 0,
        Off = 1,
        TurnedOn = 2,
        TurnedOff = 3,
    };
    // The right operand: the constant compareValue, another variable, or not a number.
    enum class EnumVariableCompareValueType : int32_t {
        Value = 0,
        Variable = 1,
        NaN = 2,
    };

    static constexpr EnumObjActionLinkConditionType TYPE =
        EnumObjActionLinkConditionType::SwitchVariableChanged;

    static engine::RefPtr<ObjectActionLinkConditionSwitchVariableChangedData> create(
        const rapidjson::Value& json);
    static engine::RefPtr<ObjectActionLinkConditionSwitchVariableChangedData> create(JSContext* cx,
                                                                                     JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // Test a switch (true) or a variable (false).
    bool getSwtch() const { return _swtch; }
    void setSwtch(bool swtch) { _swtch = swtch; }
    // Owner of the switch: 0 the project-wide switches, else the object.
    int getSwitchObjectId() const { return _switchObjectId; }
    void setSwitchObjectId(int switchObjectId) { _switchObjectId = switchObjectId; }
    // The switch.
    int getSwitchId() const { return _switchId; }
    void setSwitchId(int switchId) { _switchId = switchId; }
    // Which instance of the owner.
    EnumQualifierType getSwitchQualifierId() const { return _switchQualifierId; }
    void setSwitchQualifierId(EnumQualifierType switchQualifierId) { _switchQualifierId = switchQualifierId; }
    // What the switch must do.
    EnumSwitchCondition getSwitchCondition() const { return _switchCondition; }
    void setSwitchCondition(EnumSwitchCondition switchCondition) { _switchCondition = switchCondition; }
    // Owner of the variable: 0 project-wide, else the object.
    int getVariableObjectId() const { return _variableObjectId; }
    void setVariableObjectId(int variableObjectId) { _variableObjectId = variableObjectId; }
    // The variable, the left operand.
    int getVariableId() const { return _variableId; }
    void setVariableId(int variableId) { _variableId = variableId; }
    // Which instance of the owner.
    EnumQualifierType getVariableQualifierId() const { return _variableQualifierId; }
    void setVariableQualifierId(EnumQualifierType variableQualifierId) {
        _variableQualifierId = variableQualifierId;
    }
    // The comparison: 0 less than, 1 less or equal, 2 equal, 3 greater or equal, 4 greater than, 5 not equal.
    int getCompareVariableOperator() const { return _compareVariableOperator; }
    void setCompareVariableOperator(int compareVariableOperator) {
        _compareVariableOperator = compareVariableOperator;
    }
    // The right operand.
    EnumVariableCompareValueType getCompareValueType() const { return _compareValueType; }
    void setCompareValueType(EnumVariableCompareValueType compareValueType) {
        _compareValueType = compareValueType;
    }
    // The constant right operand.
    double getCompareValue() const { return _compareValue; }
    void setCompareValue(double compareValue) { _compareValue = compareValue; }
    // Owner of the right-operand variable.
    int getCompareVariableObjectId() const { return _compareVariableObjectId; }
    void setCompareVariableObjectId(int compareVariableObjectId) {
        _compareVariableObjectId = compareVariableObjectId;
    }
    // The right-operand variable.
    int getCompareVariableId() const { return _compareVariableId; }
    void setCompareVariableId(int compareVariableId) { _compareVariableId = compareVariableId; }
    // Which instance of that owner.
    EnumQualifierType getCompareVariableQualifierId() const { return _compareVariableQualifierId; }
    void setCompareVariableQualifierId(EnumQualifierType compareVariableQualifierId) {
        _compareVariableQualifierId = compareVariableQualifierId;
    }

private:
    ObjectActionLinkConditionSwitchVariableChangedData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    bool _swtch = false;
    int _switchObjectId = 0;
    int _switchId = 0;
    EnumQualifierType _switchQualifierId{};
    EnumSwitchCondition _switchCondition{};
    int _variableObjectId = 0;
    int _variableId = 0;
    EnumQualifierType _variableQualifierId{};
    int _compareVariableOperator = 0;
    EnumVariableCompareValueType _compareValueType{};
    double _compareValue = 0.0;
    int _compareVariableObjectId = 0;
    int _compareVariableId = 0;
    EnumQualifierType _compareVariableQualifierId{};
};

}  // namespace zerv::data
