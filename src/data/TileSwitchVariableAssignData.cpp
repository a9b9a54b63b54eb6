#include "data/TileSwitchVariableAssignData.h"

#include "data/JsonReader.h"
#include "data/ValueOperation.h"

namespace zerv::data {

engine::RefPtr<TileSwitchVariableAssignData> TileSwitchVariableAssignData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<TileSwitchVariableAssignData> record(new TileSwitchVariableAssignData());
    return record->init(json) ? record : nullptr;
}

bool TileSwitchVariableAssignData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _swtch = in.getBool("swtch");
    _switchObjectId = in.getInt("switchObjectId");
    _switchQualifierId = static_cast<EnumQualifierType>(in.getInt("switchQualifierId"));
    _switchId = in.getInt("switchId");
    _switchValue = in.getInt("switchValue");
    _variableObjectId = in.getInt("variableObjectId");
    _variableId = in.getInt("variableId");
    _variableQualifierId = static_cast<EnumQualifierType>(in.getInt("variableQualifierId"));
    _variableAssignValueType = static_cast<EnumVariableAssignValueType>(in.getInt("variableAssignValueType"));
    _variableAssignOperator =
        static_cast<EnumVariableAssignOperatorType>(in.getInt("variableAssignOperator"));
    _assignValue = in.getDouble("assignValue");
    _assignVariableObjectId = in.getInt("assignVariableObjectId");
    _assignVariableId = in.getInt("assignVariableId");
    _assignVariableQualifierId = static_cast<EnumQualifierType>(in.getInt("assignVariableQualifierId"));
    _randomMin = in.getInt("randomMin");
    _randomMax = in.getInt("randomMax");
    // The editor keeps scripts written in CoffeeScript together with their
    // JavaScript form; only the JavaScript runs.
    _assignScript = in.getBool("useCoffeeScript") ? in.getString("javaScript") : in.getString("assignScript");
    return true;
}

bool TileSwitchVariableAssignData::assignSwitch(bool current) const {
    switch (_switchValue) {
        case 0:
            return true;
        case 1:
            return false;
        case 2:
            return !current;
        default:
            return current;
    }
}

double TileSwitchVariableAssignData::assignVariable(double v, double x) const {
    return ValueOperation::assign(static_cast<int32_t>(_variableAssignOperator), v, x);
}

double TileSwitchVariableAssignData::getRandomOperand() const {
    return ValueOperation::randomInRange(_randomMin, _randomMax);
}

}  // namespace zerv::data
