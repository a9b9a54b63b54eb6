/*
 * Loads a command that changes either a switch or a variable, and supplies the arithmetic for the
 * variable case. Both init paths fill the switch side and the variable side alike, and _swtch
 * tells which one counts. When the command runs on a variable, the operand comes from the source
 * named by _variableAssignValueType, and getRandomOperand serves the random one. applyAssignment
 * then combines that operand with the current value.
 */
#include "data/ObjectCommandSwitchVariableChangeData.h"

#include <jsapi.h>

#include "data/CommandScriptText.h"
#include "data/JsonReader.h"
#include "data/ScriptEnumProperty.h"
#include "data/ValueOperation.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandSwitchVariableChangeData> ObjectCommandSwitchVariableChangeData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandSwitchVariableChangeData> command(
        new ObjectCommandSwitchVariableChangeData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandSwitchVariableChangeData> ObjectCommandSwitchVariableChangeData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandSwitchVariableChangeData> command(
        new ObjectCommandSwitchVariableChangeData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandSwitchVariableChangeData::init(const rapidjson::Value& json) {
    // The base part is read first, and if it fails none of the fields below are touched.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // An absent "swtch" reads as false and so selects the variable side, whereas a script object
    // without it selects the switch side.
    _swtch = in.getBool("swtch");
    _switchObjectId = in.getInt(NumberKind::Id, "switchObjectId");
    _switchId = in.getInt(NumberKind::Id, "switchId");
    _switchQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "switchQualifierId"));
    // The number is cast straight to the enum, so the values of the enumerators are part of the
    // file format and must not be renumbered.
    _switchValue = static_cast<EnumSwitchAssignValue>(in.getInt(NumberKind::Selector, "switchValue"));
    _variableObjectId = in.getInt(NumberKind::Id, "variableObjectId");
    _variableId = in.getInt(NumberKind::Id, "variableId");
    _variableQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "variableQualifierId"));
    _variableAssignOperator =
        static_cast<EnumVariableAssignOperatorType>(in.getInt(NumberKind::Selector, "variableAssignOperator"));
    _variableAssignValueType = static_cast<EnumVariableAssignValueType>(in.getInt(NumberKind::Selector, "variableAssignValueType"));
    _assignValue = in.getDouble(NumberKind::Real, "assignValue");
    _assignVariableObjectId = in.getInt(NumberKind::Id, "assignVariableObjectId");
    _assignVariableId = in.getInt(NumberKind::Id, "assignVariableId");
    _assignVariableQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "assignVariableQualifierId"));
    _randomMin = in.getInt(NumberKind::Whole, "randomMin");
    _randomMax = in.getInt(NumberKind::Whole, "randomMax");
    // The operand's script: "javaScript" when "useCoffeeScript" is true, else
    // "assignScript". Files give it as a string; anything else reads as empty.
    const char* scriptKey = in.getBool("useCoffeeScript") ? "javaScript" : "assignScript";
    // Only the chosen text is kept, not the flag, so after loading nothing tells which key it came
    // from.
    _assignScript = readScriptText(in, scriptKey, "switch and variable change", getId());
    return true;
}

bool ObjectCommandSwitchVariableChangeData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // These defaults differ from the member initialisers, which suit JSON: ids are -1 instead of 0
    // and the random range ends at 100. _assignScript needs no line here because create calls this
    // on a new object, whose string is still empty.
    _swtch = true;
    _switchObjectId = -1;
    _switchId = -1;
    _switchQualifierId = EnumQualifierType{-1};
    _switchValue = EnumSwitchAssignValue{0};
    _variableObjectId = -1;
    _variableId = -1;
    _variableQualifierId = EnumQualifierType{-1};
    _variableAssignOperator = EnumVariableAssignOperatorType{0};
    _variableAssignValueType = EnumVariableAssignValueType{0};
    _assignValue = 0.0;
    _assignVariableObjectId = -1;
    _assignVariableId = -1;
    _assignVariableQualifierId = EnumQualifierType{-1};
    _randomMin = 0;
    _randomMax = 100;
    // Both sides are read whatever swtch says. An object with swtch false, variableId 4 and
    // assignValue 2.5 assigns 2.5 to variable 4, and its switch fields stay at their defaults.
    getJsPropertyBool(cx, object, "swtch", &_swtch);
    getJsPropertyEnum(cx, object, "switchQualifierId", &_switchQualifierId);
    getJsPropertyInt(cx, object, "switchObjectId", &_switchObjectId);
    getJsPropertyInt(cx, object, "switchId", &_switchId);
    getJsPropertyEnum(cx, object, "switchValue", &_switchValue);
    getJsPropertyEnum(cx, object, "variableQualifierId", &_variableQualifierId);
    getJsPropertyInt(cx, object, "variableObjectId", &_variableObjectId);
    getJsPropertyInt(cx, object, "variableId", &_variableId);
    getJsPropertyEnum(cx, object, "variableAssignOperator", &_variableAssignOperator);
    getJsPropertyEnum(cx, object, "variableAssignValueType", &_variableAssignValueType);
    getJsPropertyDouble(cx, object, "assignValue", &_assignValue);
    getJsPropertyInt(cx, object, "assignVariableObjectId", &_assignVariableObjectId);
    getJsPropertyEnum(cx, object, "assignVariableQualifierId", &_assignVariableQualifierId);
    getJsPropertyInt(cx, object, "assignVariableId", &_assignVariableId);
    getJsPropertyInt(cx, object, "randomMin", &_randomMin);
    getJsPropertyInt(cx, object, "randomMax", &_randomMax);
    // A string, number or boolean as its script text, null as empty text.
    getJsAssignScript(cx, object, &_assignScript);
    return true;
}

// The bounds are stored as given and put in order only here, so 10 and 3 draw from 3 to 10. A
// caller that needs the same number twice must keep the result, since a second call draws again.
int ObjectCommandSwitchVariableChangeData::getRandomOperand() const {
    return ValueOperation::randomInRange(_randomMin, _randomMax);
}

// Computes only; the caller has to store the result. The operator goes over as a plain number, so
// the enumerators must agree with the numbering in ValueOperation. With a current value of 10 and
// an operand of 4, Subtract (2) gives 6 and Remainder (5) gives 2.
double ObjectCommandSwitchVariableChangeData::applyAssignment(double current, double operand) const {
    return ValueOperation::assign(static_cast<int32_t>(_variableAssignOperator), current, operand);
}

}  // namespace zerv::data
