/*
 * Builds the condition that tests a switch or compares a variable, from project JSON or from a
 * script object. Both paths fill one flat set of fields in which "swtch" tells which half matters:
 * the switch fields, or the variable, operator and right operand. The script path first lays down
 * defaults and then reads the properties over them.
 */
#include "data/ObjectActionLinkConditionSwitchVariableChangedData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionSwitchVariableChangedData>
ObjectActionLinkConditionSwitchVariableChangedData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionSwitchVariableChangedData> condition(
        new ObjectActionLinkConditionSwitchVariableChangedData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionSwitchVariableChangedData>
ObjectActionLinkConditionSwitchVariableChangedData::create(JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionSwitchVariableChangedData> condition(
        new ObjectActionLinkConditionSwitchVariableChangedData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionSwitchVariableChangedData::init(const rapidjson::Value& json) {
    // The base part goes first; when it fails, none of the fields below are touched and create
    // gives null.
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // This flag does not steer the reading: both halves are read whatever it says, so the fields
    // of the unused half are filled too.
    _swtch = in.getBool("swtch");
    _switchObjectId = in.getInt(NumberKind::Id, "switchObjectId");
    _switchId = in.getInt(NumberKind::Id, "switchId");
    _switchQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "switchQualifierId"));
    _switchCondition = static_cast<EnumSwitchCondition>(in.getInt(NumberKind::Selector, "switchCondition"));
    _variableObjectId = in.getInt(NumberKind::Id, "variableObjectId");
    _variableId = in.getInt(NumberKind::Id, "variableId");
    _variableQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "variableQualifierId"));
    _compareVariableOperator = in.getInt(NumberKind::Selector, "compareVariableOperator");
    // Picks which of the following operands counts: 0 the constant compareValue, 1 the variable
    // named by the three compareVariable ids, 2 neither. For example, operator 3 with type 0 and
    // value 10 means "variable greater than or equal to 10".
    _compareValueType = static_cast<EnumVariableCompareValueType>(in.getInt(NumberKind::Selector, "compareValueType"));
    _compareValue = in.getDouble(NumberKind::Real, "compareValue");
    _compareVariableObjectId = in.getInt(NumberKind::Id, "compareVariableObjectId");
    _compareVariableId = in.getInt(NumberKind::Id, "compareVariableId");
    _compareVariableQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "compareVariableQualifierId"));
    return true;
}

bool ObjectActionLinkConditionSwitchVariableChangedData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // A script condition tests a switch unless told otherwise, unlike the member's own initial
    // value of false.
    _swtch = true;
    // Ids start at -1 because 0 already has a meaning as an owner: the project-wide switches or
    // variables.
    _switchObjectId = -1;
    _switchId = -1;
    _switchQualifierId = static_cast<EnumQualifierType>(-1);
    // Zero selects On, so the preset switch test is "is on".
    _switchCondition = static_cast<EnumSwitchCondition>(0);
    _variableObjectId = -1;
    _variableId = -1;
    _variableQualifierId = static_cast<EnumQualifierType>(-1);
    // Operator 0 is "less than" and value type 0 is the constant, so the preset comparison is
    // "variable less than 0.0".
    _compareVariableOperator = 0;
    _compareValueType = static_cast<EnumVariableCompareValueType>(0);
    _compareValue = 0.0;
    _compareVariableObjectId = -1;
    _compareVariableId = -1;
    _compareVariableQualifierId = static_cast<EnumQualifierType>(-1);
    // The reads come after every default is in place, since their outcome is not checked here.
    // Moving a default below its read would wipe out the script's value.
    getJsPropertyBool(cx, object, "swtch", &_swtch);
    getJsPropertyInt(cx, object, "switchObjectId", &_switchObjectId);
    getJsPropertyEnum(cx, object, "switchQualifierId", &_switchQualifierId);
    getJsPropertyInt(cx, object, "switchId", &_switchId);
    getJsPropertyEnum(cx, object, "switchCondition", &_switchCondition);
    getJsPropertyInt(cx, object, "variableObjectId", &_variableObjectId);
    getJsPropertyEnum(cx, object, "variableQualifierId", &_variableQualifierId);
    getJsPropertyInt(cx, object, "variableId", &_variableId);
    getJsPropertyInt(cx, object, "compareVariableOperator", &_compareVariableOperator);
    getJsPropertyEnum(cx, object, "compareValueType", &_compareValueType);
    getJsPropertyDouble(cx, object, "compareValue", &_compareValue);
    getJsPropertyInt(cx, object, "compareVariableObjectId", &_compareVariableObjectId);
    getJsPropertyEnum(cx, object, "compareVariableQualifierId", &_compareVariableQualifierId);
    getJsPropertyInt(cx, object, "compareVariableId", &_compareVariableId);
    return true;
}

}  // namespace zerv::data
