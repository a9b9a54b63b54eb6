/*
 * Fills the same condition fields from two sources, a project file or a script object. Each create
 * allocates the condition and calls the matching init. The JSON init runs the base class first and
 * then reads this kind's own parameters; the script init sets the type, assigns defaults and lets
 * the object's properties replace them. The two paths do not share their defaults, so a change to
 * one does not reach the other.
 */
#include "data/ObjectActionLinkConditionAttackAreaNearData.h"

#include <jsapi.h>

#include "data/DirectionBit.h"
#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionAttackAreaNearData>
ObjectActionLinkConditionAttackAreaNearData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionAttackAreaNearData> condition(
        new ObjectActionLinkConditionAttackAreaNearData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionAttackAreaNearData>
ObjectActionLinkConditionAttackAreaNearData::create(JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionAttackAreaNearData> condition(
        new ObjectActionLinkConditionAttackAreaNearData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionAttackAreaNearData::init(const rapidjson::Value& json) {
    // The shared keys come first; if the base class refuses them, create returns null and this
    // kind's parameters are not read.
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _otherDirections = in.getBool("otherDirections");
    _objectDirection = in.getBool("objectDirection");
    // The field still holds ALL_DIRECTION_BITS here and is passed as the fallback. All eight
    // directions make 2+4+8+16+64+128+256+512 = 990; bit 5, the keypad's centre, is left out.
    _directionBit = readDirectionBit(in, _directionBit);
    // Selector admits numbers from -1024 to 65535 and the cast checks nothing, so the field can
    // hold a value that has no enumerator.
    _distanceType = static_cast<EnumDistanceType>(in.getInt(NumberKind::Selector, "distanceType"));
    _distance = in.getInt(NumberKind::Extent, "distance");
    _objectType = in.getInt(NumberKind::Selector, "objectType");
    _objectGroup = in.getInt(NumberKind::Selector, "objectGroup");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    _attributeType = static_cast<EnumAttackAttribute>(in.getInt(NumberKind::Selector, "attributeType"));
    _attributePresetId = in.getInt(NumberKind::Id, "attributePresetId");
    _attributeValue = in.getInt(NumberKind::Whole, "attributeValue");
    // The file holds a bool, but the field is an int, 1 for equal and 0 for different.
    _attributeEqual = in.getBool("attributeEqual") ? 1 : 0;
    return true;
}

bool ObjectActionLinkConditionAttackAreaNearData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // The results of most reads below are ignored, so these defaults must be in place before them.
    // The -1 values mean any group and no object.
    _otherDirections = false;
    _objectDirection = true;
    _directionBit = ALL_DIRECTION_BITS;
    _distanceType = static_cast<EnumDistanceType>(0);
    _distance = 0;
    _objectType = 0;
    _objectGroup = -1;
    _objectId = -1;
    _attributeType = static_cast<EnumAttackAttribute>(0);
    _attributePresetId = 1;
    _attributeValue = 0;
    _attributeEqual = 1;
    getJsPropertyBool(cx, object, "otherDirections", &_otherDirections);
    getJsPropertyBool(cx, object, "objectDirection", &_objectDirection);
    getJsPropertyInt(cx, object, "directionBit", &_directionBit);
    getJsPropertyEnum(cx, object, "distanceType", &_distanceType);
    getJsPropertyInt(cx, object, "distance", &_distance);
    getJsPropertyInt(cx, object, "objectType", &_objectType);
    // The older key counts one higher: 3 there gives group 2, and 0 gives -1, any group.
    readScriptObjectGroup(cx, object, "objectGroup", "objectTypeByType:", &_objectGroup);
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    getJsPropertyEnum(cx, object, "attributeType", &_attributeType);
    getJsPropertyInt(cx, object, "attributePresetId", &_attributePresetId);
    // The property is read into a local bool because the field is an int. If the read fails, the
    // default of 1 stays.
    if (bool equal = true; getJsPropertyBool(cx, object, "attributeEqual", &equal))
        _attributeEqual = equal ? 1 : 0;
    getJsPropertyInt(cx, object, "attributeValue", &_attributeValue);
    return true;
}

}  // namespace zerv::data
