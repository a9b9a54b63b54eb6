/*
 * Fills the condition from a project file or from a script object, through one create and one init
 * for each source. Both end in the same fields, but the JSON init depends on the base class
 * succeeding, while the script init starts from its own defaults and cannot fail. A new parameter
 * therefore needs a read in both, and a default in the script one.
 */
#include "data/ObjectActionLinkConditionAttackAreaTouchedData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionAttackAreaTouchedData>
ObjectActionLinkConditionAttackAreaTouchedData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionAttackAreaTouchedData> condition(
        new ObjectActionLinkConditionAttackAreaTouchedData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionAttackAreaTouchedData>
ObjectActionLinkConditionAttackAreaTouchedData::create(JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionAttackAreaTouchedData> condition(
        new ObjectActionLinkConditionAttackAreaTouchedData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionAttackAreaTouchedData::init(const rapidjson::Value& json) {
    // The base class reads the shared keys before this kind's own. When it fails, nothing below
    // runs and create returns null.
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The mask is read as Bits, whose range covers both the signed and the unsigned form of 32
    // bits.
    _wallBit = in.getInt(NumberKind::Bits, "wallBit");
    _objectType = in.getInt(NumberKind::Selector, "objectType");
    _objectGroup = in.getInt(NumberKind::Selector, "objectGroup");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    _attributeType = static_cast<EnumAttackAttribute>(in.getInt(NumberKind::Selector, "attributeType"));
    _attributePresetId = in.getInt(NumberKind::Id, "attributePresetId");
    // Whole keeps the value within -2147483647 to 2147483647, so it can be negated without
    // overflow.
    _attributeValue = in.getInt(NumberKind::Whole, "attributeValue");
    _attributeEqual = in.getBool("attributeEqual");
    return true;
}

bool ObjectActionLinkConditionAttackAreaTouchedData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Set before the reads because their results are not checked: a property that is not delivered
    // leaves the default standing.
    _wallBit = 0;
    _objectType = 0;
    _objectGroup = -1;
    _objectId = -1;
    _attributeType = static_cast<EnumAttackAttribute>(0);
    _attributePresetId = 1;
    _attributeValue = 0;
    _attributeEqual = true;
    getJsPropertyInt(cx, object, "wallBit", &_wallBit);
    getJsPropertyInt(cx, object, "objectType", &_objectType);
    // Two keys can supply the group; objectGroup is the main one and the other name is its
    // fallback.
    readScriptObjectGroup(cx, object, "objectGroup", "objectTypeByType:", &_objectGroup);
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    getJsPropertyEnum(cx, object, "attributeType", &_attributeType);
    getJsPropertyInt(cx, object, "attributePresetId", &_attributePresetId);
    getJsPropertyBool(cx, object, "attributeEqual", &_attributeEqual);
    getJsPropertyInt(cx, object, "attributeValue", &_attributeValue);
    // No read above can make this init fail, so the script create always returns a condition.
    return true;
}

}  // namespace zerv::data
