/*
 * Loads one switch or variable change from JSON and works out the value it leads to. create builds
 * a record and has init fill it through a JsonReader. The assign methods then take the current
 * value and return the new one without storing it, so the caller keeps the state and does the
 * writing. For a random operand, getRandomOperand supplies the number to pass on to
 * assignVariable.
 */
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
    JsonReader in(json, "tile switch variable assign");
    _swtch = in.getBool("swtch");
    _switchObjectId = in.getInt(NumberKind::Id, "switchObjectId");
    // The enum names only -1 and -2, but its fixed int32_t base lets the cast carry an instance id
    // such as 7 through unchanged.
    _switchQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "switchQualifierId"));
    _switchId = in.getInt(NumberKind::Id, "switchId");
    _switchValue = in.getInt(NumberKind::Selector, "switchValue");
    _variableObjectId = in.getInt(NumberKind::Id, "variableObjectId");
    _variableId = in.getInt(NumberKind::Id, "variableId");
    _variableQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "variableQualifierId"));
    _variableAssignValueType = static_cast<EnumVariableAssignValueType>(in.getInt(NumberKind::Selector, "variableAssignValueType"));
    _variableAssignOperator =
        static_cast<EnumVariableAssignOperatorType>(in.getInt(NumberKind::Selector, "variableAssignOperator"));
    _assignValue = in.getDouble(NumberKind::Real, "assignValue");
    _assignVariableObjectId = in.getInt(NumberKind::Id, "assignVariableObjectId");
    _assignVariableId = in.getInt(NumberKind::Id, "assignVariableId");
    _assignVariableQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "assignVariableQualifierId"));
    _randomMin = in.getInt(NumberKind::Whole, "randomMin");
    _randomMax = in.getInt(NumberKind::Whole, "randomMax");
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
        // A code outside 0 to 2 hands back the current state: with code 7, a switch that is on
        // stays on.
        default:
            return current;
    }
}

double TileSwitchVariableAssignData::assignVariable(double v, double x) const {
    // The enum goes back to its raw number, so a code it does not name also reaches ValueOperation
    // as stored.
    return ValueOperation::assign(static_cast<int32_t>(_variableAssignOperator), v, x);
}

double TileSwitchVariableAssignData::getRandomOperand() const {
    return ValueOperation::randomInRange(_randomMin, _randomMax);
}

}  // namespace zerv::data
