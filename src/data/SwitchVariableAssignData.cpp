/*
 * Loads one switch or variable change from JSON and works out the value it leads to. The assign
 * methods store nothing: they take the current value and return the new one, which the caller must
 * write back. For a random operand the caller first asks getRandomOperand and then passes the
 * result to assignVariable as x.
 */
#include "data/SwitchVariableAssignData.h"

#include "data/RequiredMemberReader.h"
#include "data/ValueOperation.h"

namespace zerv::data {

engine::RefPtr<SwitchVariableAssignData> SwitchVariableAssignData::create(const rapidjson::Value& json) {
    engine::RefPtr<SwitchVariableAssignData> record(new SwitchVariableAssignData());
    return record->init(json) ? record : nullptr;
}

bool SwitchVariableAssignData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "switch/variable assignment");
    // The chain stops at the first read that returns false, and create then returns null instead
    // of a half-filled record. Switch members are required even when the change concerns a
    // variable, and the other way round.
    return in.read("swtch", _swtch) && in.read(NumberKind::Id, "switchId", _switchId) &&
           in.read(NumberKind::Id, "switchObjectId", _switchObjectId) && in.read(NumberKind::Id, "switchQualifierId", _switchQualifierId) &&
           in.read(NumberKind::Selector, "switchValue", _switchValue) && in.read(NumberKind::Id, "variableId", _variableId) &&
           in.read(NumberKind::Id, "variableObjectId", _variableObjectId) &&
           in.read(NumberKind::Id, "variableQualifierId", _variableQualifierId) &&
           in.read(NumberKind::Selector, "variableAssignValueType", _variableAssignValueType) &&
           in.read(NumberKind::Selector, "variableAssignOperator", _variableAssignOperator) &&
           in.read(NumberKind::Whole, "assignValue", _assignValue) && in.read(NumberKind::Id, "assignVariableId", _assignVariableId) &&
           in.read(NumberKind::Id, "assignVariableObjectId", _assignVariableObjectId) &&
           in.read(NumberKind::Id, "assignVariableQualifierId", _assignVariableQualifierId) &&
           in.read(NumberKind::Whole, "randomMin", _randomMin) && in.read(NumberKind::Whole, "randomMax", _randomMax) &&
           in.read("assignScript", _assignScript);
}

bool SwitchVariableAssignData::assignSwitch(bool current) const {
    switch (_switchValue) {
        case EnumSwitchAssignValue::On:
            return true;
        case EnumSwitchAssignValue::Off:
            return false;
        case EnumSwitchAssignValue::Toggle:
            return !current;
        // None lands here together with any code outside the enum.
        default:
            return current;
    }
}

double SwitchVariableAssignData::assignVariable(double v, double x) const {
    // The enum's number is passed on unchanged, Subtract as 2 for example, so its values must stay
    // equal to ValueOperation's codes.
    return ValueOperation::assign(static_cast<int32_t>(_variableAssignOperator), v, x);
}

// _variableAssignValueType is not looked at here, so the caller decides when a random operand
// applies.
double SwitchVariableAssignData::getRandomOperand(uint64_t r) const {
    return ValueOperation::randomInRange(_randomMin, _randomMax, r);
}

double SwitchVariableAssignData::getRandomOperand() const {
    return ValueOperation::randomInRange(_randomMin, _randomMax);
}

}  // namespace zerv::data
