#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A test of one switch or one variable of the play state, held by transition
// links and portal move settings. A switch or variable is addressed by three
// ids: the object id (0 the common list, above 0 that object's own list, a
// negative value nothing), the qualifier (-1 the object's single instance,
// -2 every instance, above 0 one instance id; anything else nothing) and the
// switch or variable id. The runtime resolves the address and asks
// testSwitch or testVariable with the values it found.
class SwitchVariableConditionData : public engine::Ref {
public:
    // What the switch must show.
    enum class EnumSwitchValueType : int32_t {
        On = 0,
        Off = 1,
        TurnedOn = 2,
        TurnedOff = 3,
    };
    // v op c; the codes of ValueOperation::CompareOperator.
    enum class EnumCompareOperator : int32_t {
        Less = 0,
        LessEqual = 1,
        Equal = 2,
        GreaterEqual = 3,
        Greater = 4,
        NotEqual = 5,
    };
    // What the variable is compared with.
    enum class EnumCompareValueType : int32_t {
        Constant = 0,
        Variable = 1,
        NotANumber = 2,
    };
    // The change a switch made with its last write, as the play state
    // reports it for the current frame.
    enum class SwitchChange : int32_t {
        TurnedOn = 0,
        TurnedOff = 1,
        Unchanged = 2,
    };

    // Null (with a warning) when any member is missing.
    static engine::RefPtr<SwitchVariableConditionData> create(const rapidjson::Value& json);

    // Whether the condition holds for a switch showing `value` whose last
    // write made `change`.
    bool testSwitch(bool value, SwitchChange change) const;
    // Whether the condition holds for a variable holding v. comparedVariable
    // is the value found at the compared address (compare type 1), null when
    // that address names no variable, in which case the condition fails.
    bool testVariable(double v, const double* comparedVariable = nullptr) const;

    bool getSwtch() const { return _swtch; }
    void setSwtch(bool swtch) { _swtch = swtch; }
    int getSwitchObjectId() const { return _switchObjectId; }
    void setSwitchObjectId(int id) { _switchObjectId = id; }
    int getSwitchQualifierId() const { return _switchQualifierId; }
    void setSwitchQualifierId(int id) { _switchQualifierId = id; }
    int getSwitchId() const { return _switchId; }
    void setSwitchId(int id) { _switchId = id; }
    EnumSwitchValueType getSwitchValue() const { return _switchValue; }
    void setSwitchValue(EnumSwitchValueType value) { _switchValue = value; }
    int getVariableObjectId() const { return _variableObjectId; }
    void setVariableObjectId(int id) { _variableObjectId = id; }
    int getVariableQualifierId() const { return _variableQualifierId; }
    void setVariableQualifierId(int id) { _variableQualifierId = id; }
    int getVariableId() const { return _variableId; }
    void setVariableId(int id) { _variableId = id; }
    EnumCompareOperator getCompareOperator() const { return _compareOperator; }
    void setCompareOperator(EnumCompareOperator op) { _compareOperator = op; }
    EnumCompareValueType getCompareValueType() const { return _compareValueType; }
    void setCompareValueType(EnumCompareValueType type) { _compareValueType = type; }
    double getComparedValue() const { return _comparedValue; }
    void setComparedValue(double value) { _comparedValue = value; }
    int getComparedVariableObjectId() const { return _comparedVariableObjectId; }
    void setComparedVariableObjectId(int id) { _comparedVariableObjectId = id; }
    int getComparedVariableQualifierId() const { return _comparedVariableQualifierId; }
    void setComparedVariableQualifierId(int id) { _comparedVariableQualifierId = id; }
    int getComparedVariableId() const { return _comparedVariableId; }
    void setComparedVariableId(int id) { _comparedVariableId = id; }

private:
    SwitchVariableConditionData() = default;
    bool init(const rapidjson::Value& json);

    bool _swtch = false;
    int _switchObjectId = 0;
    int _switchQualifierId = 0;
    int _switchId = 0;
    EnumSwitchValueType _switchValue = EnumSwitchValueType::On;
    int _variableObjectId = 0;
    int _variableQualifierId = 0;
    int _variableId = 0;
    EnumCompareOperator _compareOperator = EnumCompareOperator::Equal;
    EnumCompareValueType _compareValueType = EnumCompareValueType::Constant;
    double _comparedValue = 0.0;
    int _comparedVariableObjectId = 0;
    int _comparedVariableQualifierId = 0;
    int _comparedVariableId = 0;
};

}  // namespace zerv::data
