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
    return in.read("swtch", _swtch) && in.read("switchId", _switchId) &&
           in.read("switchObjectId", _switchObjectId) && in.read("switchQualifierId", _switchQualifierId) &&
           in.read("switchValue", _switchValue) && in.read("variableId", _variableId) &&
           in.read("variableObjectId", _variableObjectId) &&
           in.read("variableQualifierId", _variableQualifierId) &&
           in.read("variableAssignValueType", _variableAssignValueType) &&
           in.read("variableAssignOperator", _variableAssignOperator) &&
           in.read("assignValue", _assignValue) && in.read("assignVariableId", _assignVariableId) &&
           in.read("assignVariableObjectId", _assignVariableObjectId) &&
           in.read("assignVariableQualifierId", _assignVariableQualifierId) &&
           in.read("randomMin", _randomMin) && in.read("randomMax", _randomMax) &&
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
        default:
            return current;
    }
}

double SwitchVariableAssignData::assignVariable(double v, double x) const {
    return ValueOperation::assign(static_cast<int32_t>(_variableAssignOperator), v, x);
}

double SwitchVariableAssignData::getRandomOperand(uint64_t r) const {
    return ValueOperation::randomInRange(_randomMin, _randomMax, r);
}

double SwitchVariableAssignData::getRandomOperand() const {
    return ValueOperation::randomInRange(_randomMin, _randomMax);
}

}  // namespace zerv::data
