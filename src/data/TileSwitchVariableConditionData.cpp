/*
 * Loads one switch or variable test from JSON and decides whether given live values meet it. init
 * copies the settings into the record; testSwitch and testVariable then judge values the caller
 * has already looked up, and change nothing in the record.
 */
#include "data/TileSwitchVariableConditionData.h"

#include <limits>

#include "data/JsonReader.h"
#include "data/ValueOperation.h"

namespace zerv::data {

engine::RefPtr<TileSwitchVariableConditionData> TileSwitchVariableConditionData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<TileSwitchVariableConditionData> record(new TileSwitchVariableConditionData());
    return record->init(json) ? record : nullptr;
}

bool TileSwitchVariableConditionData::init(const rapidjson::Value& json) {
    JsonReader in(json, "tile switch variable condition");
    _swtch = in.getBool("swtch");
    _switchObjectId = in.getInt(NumberKind::Id, "switchObjectId");
    _switchId = in.getInt(NumberKind::Id, "switchId");
    _switchValue = in.getInt(NumberKind::Selector, "switchValue");
    _switchQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "switchQualifierId"));
    _variableObjectId = in.getInt(NumberKind::Id, "variableObjectId");
    _variableId = in.getInt(NumberKind::Id, "variableId");
    _variableQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "variableQualifierId"));
    _compareOperator = in.getInt(NumberKind::Selector, "compareOperator");
    _compareValueType = static_cast<EnumCompareValueType>(in.getInt(NumberKind::Selector, "compareValueType"));
    _comparedValue = in.getDouble(NumberKind::Real, "comparedValue");
    _comparedVariableObjectId = in.getInt(NumberKind::Id, "comparedVariableObjectId");
    _comparedVariableId = in.getInt(NumberKind::Id, "comparedVariableId");
    _comparedVariableQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "comparedVariableQualifierId"));
    return true;
}

bool TileSwitchVariableConditionData::testSwitch(bool value, bool changedThisFrame) const {
    switch (_switchValue) {
        case 0:
            return value;
        case 1:
            return !value;
        // The changed flag alone does not tell the direction, so it is paired with the value: a
        // switch on since an earlier frame fails here but passes code 0.
        case 2:
            return value && changedThisFrame;
        case 3:
            return !value && changedThisFrame;
        default:
            // An unknown code fails, and as a tile needs all its tests to hold, this keeps the
            // gimmick from firing.
            return false;
    }
}

bool TileSwitchVariableConditionData::testVariable(double v, const double* otherVariable) const {
    // Stays not-a-number for NotANumber and for unlisted types; under IEEE rules that value equals
    // nothing, itself included.
    double c = std::numeric_limits<double>::quiet_NaN();
    switch (_compareValueType) {
        case EnumCompareValueType::Constant:
            c = _comparedValue;
            break;
        case EnumCompareValueType::Variable:
            // Returns before compare is reached, so a missing variable gives false even for
            // operator 5 (!=).
            if (!otherVariable) return false;
            c = *otherVariable;
            break;
        default:
            break;  // not a number
    }
    return ValueOperation::compare(_compareOperator, v, c);
}

}  // namespace zerv::data
