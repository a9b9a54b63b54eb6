/*
 * Fills the lock-on command's parameters from project JSON or from a script object; the search for
 * objects to lock on to is not done here. Each create allocates an empty command and lets the
 * matching init fill it. The JSON route takes its values as stored, while the script route first
 * sets a full set of defaults and then lets properties replace them. A parameter added to the
 * class therefore needs a line in both init methods, and a default as well in the script one.
 */
#include "data/ObjectCommandObjectLockData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ObjectCommandTargetProperties.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandObjectLockData> ObjectCommandObjectLockData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandObjectLockData> command(new ObjectCommandObjectLockData());
    // Callers get null when the base class rejects the JSON; nothing later in init fails.
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandObjectLockData> ObjectCommandObjectLockData::create(JSContext* cx,
                                                                                JS::HandleObject object) {
    engine::RefPtr<ObjectCommandObjectLockData> command(new ObjectCommandObjectLockData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandObjectLockData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _lockTouchedObject = in.getBool("lockTouchedObject");
    _lockViewportLightObject = in.getBool("lockViewportLightObject");
    _lockObjectOnScreen = in.getBool("lockObjectOnScreen");
    // Passes its own fallback, so data without this key loads with the option off.
    _lockObjectTouchedByThisObjectAttack = in.getBool("lockObjectTouchedByThisObjectAttack", false);
    _objectType = in.getInt(NumberKind::Selector, "objectType");
    _objectGroup = in.getInt(NumberKind::Selector, "objectGroup");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    // The cast keeps whatever integer was read: 1 becomes Variable, and a number with no
    // enumerator stays as it is.
    _useType = static_cast<EnumUseSwitchVariable>(in.getInt(NumberKind::Selector, "useType"));
    _switchId = in.getInt(NumberKind::Id, "switchId");
    _switchCondition = static_cast<EnumSwitchCondition>(in.getInt(NumberKind::Selector, "switchCondition"));
    _variableId = in.getInt(NumberKind::Id, "variableId");
    _compareVariableOperator = in.getInt(NumberKind::Selector, "compareVariableOperator");
    _compareValueType = static_cast<EnumVariableCompareValueType>(in.getInt(NumberKind::Selector, "compareValueType"));
    _compareValue = in.getDouble(NumberKind::Real, "compareValue");
    _compareVariableObjectId = in.getInt(NumberKind::Id, "compareVariableObjectId");
    _compareVariableId = in.getInt(NumberKind::Id, "compareVariableId");
    _compareVariableQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "compareVariableQualifierId"));
    return true;
}

bool ObjectCommandObjectLockData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // With all four lock options off every object is a candidate, so a script that sets none of
    // them narrows the choice by the filters alone.
    _lockTouchedObject = false;
    _lockViewportLightObject = false;
    _lockObjectOnScreen = false;
    _lockObjectTouchedByThisObjectAttack = false;
    _objectType = 0;
    // Together with objectType 0 (filter by group), -1 lets any group through.
    _objectGroup = -1;
    _objectId = -1;
    // This is None. The member initializer is 0, which is Switch, so without this line a plain
    // script object would ask for a switch test on switch -1.
    _useType = EnumUseSwitchVariable{2};
    _switchId = -1;
    _switchCondition = EnumSwitchCondition{0};
    _variableId = -1;
    // This is ==. With the constant 0.0 below, a script giving just useType 1 and variableId 4
    // tests whether variable 4 equals 0.
    _compareVariableOperator = 2;
    _compareValueType = EnumVariableCompareValueType{0};
    _compareValue = 0.0;
    // Not 0, because 0 stands for the project-wide variables.
    _compareVariableObjectId = -1;
    _compareVariableId = -1;
    _compareVariableQualifierId = EnumQualifierType{-1};
    getJsPropertyBool(cx, object, "lockTouchedObject", &_lockTouchedObject);
    getJsPropertyBool(cx, object, "lockViewportLightObject", &_lockViewportLightObject);
    getJsPropertyBool(cx, object, "lockObjectOnScreen", &_lockObjectOnScreen);
    getJsPropertyBool(cx, object, "lockObjectTouchedByThisObjectAttack",
                      &_lockObjectTouchedByThisObjectAttack);
    // objectGroup, or else "objectTypeByType" counted from 1.
    readObjectGroup(cx, object, "objectGroup", "objectTypeByType", &_objectGroup);
    getJsPropertyInt(cx, object, "objectType", &_objectType);
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    getJsPropertyEnum(cx, object, "useType", &_useType);
    getJsPropertyInt(cx, object, "switchId", &_switchId);
    getJsPropertyEnum(cx, object, "switchCondition", &_switchCondition);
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
