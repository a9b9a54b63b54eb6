/*
 * Loads a condition on a switch or variable from JSON and tests it against values the caller has
 * already looked up. Neither test reads _swtch, so the caller must pick testSwitch or testVariable
 * itself.
 */
#include "data/SwitchVariableConditionData.h"

#include <limits>

#include "data/RequiredMemberReader.h"
#include "data/ValueOperation.h"

namespace zerv::data {

engine::RefPtr<SwitchVariableConditionData> SwitchVariableConditionData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<SwitchVariableConditionData> record(new SwitchVariableConditionData());
    return record->init(json) ? record : nullptr;
}

bool SwitchVariableConditionData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "switch/variable condition");
    // One failed read ends the chain and makes create return null, so a condition on a switch
    // still needs all the variable members in its JSON.
    return in.read(NumberKind::Selector, "compareOperator", _compareOperator) && in.read(NumberKind::Selector, "compareValueType", _compareValueType) &&
           in.read(NumberKind::Whole, "comparedValue", _comparedValue) && in.read(NumberKind::Id, "comparedVariableId", _comparedVariableId) &&
           in.read(NumberKind::Id, "comparedVariableObjectId", _comparedVariableObjectId) &&
           in.read(NumberKind::Id, "comparedVariableQualifierId", _comparedVariableQualifierId) &&
           in.read(NumberKind::Id, "switchId", _switchId) && in.read(NumberKind::Id, "switchObjectId", _switchObjectId) &&
           in.read(NumberKind::Id, "switchQualifierId", _switchQualifierId) && in.read(NumberKind::Selector, "switchValue", _switchValue) &&
           in.read("swtch", _swtch) && in.read(NumberKind::Id, "variableId", _variableId) &&
           in.read(NumberKind::Id, "variableObjectId", _variableObjectId) &&
           in.read(NumberKind::Id, "variableQualifierId", _variableQualifierId);
}

bool SwitchVariableConditionData::testSwitch(bool value, SwitchChange change) const {
    switch (_switchValue) {
        case EnumSwitchValueType::On:
            return value;
        case EnumSwitchValueType::Off:
            return !value;
        case EnumSwitchValueType::TurnedOn:
            // The value is ignored here: a switch that is on but Unchanged passes On and fails
            // TurnedOn.
            return change == SwitchChange::TurnedOn;
        case EnumSwitchValueType::TurnedOff:
            return change == SwitchChange::TurnedOff;
    }
    // Reached only with a code outside the four cases; such a condition never holds.
    return false;
}

bool SwitchVariableConditionData::testVariable(double v, const double* comparedVariable) const {
    // This stays the right-hand side for NotANumber and for unknown compare types, so the outcome
    // is then the one ValueOperation::compare gives for not a number.
    double c = std::numeric_limits<double>::quiet_NaN();
    switch (_compareValueType) {
        case EnumCompareValueType::Constant:
            c = _comparedValue;
            break;
        case EnumCompareValueType::Variable:
            // Returns before the comparison, so even NotEqual fails when the compared variable was
            // not found. The constant case never looks at the pointer, which may then be null.
            if (!comparedVariable) return false;
            c = *comparedVariable;
            break;
        default:
            break;  // not a number
    }
    // v is the left side: Less with v 3 and a constant of 5 asks whether 3 is below 5.
    return ValueOperation::compare(static_cast<int32_t>(_compareOperator), v, c);
}

}  // namespace zerv::data
