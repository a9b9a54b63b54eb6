/*
 * Builds the condition on the direction and distance of other objects, from project JSON or from a
 * script object. Each create allocates an instance and returns it only if the matching init
 * succeeds. The members fall into three sets that are read in turn: the direction test, the
 * distance test and the choice of the other objects.
 */
#include "data/ObjectActionLinkConditionObjectNearData.h"

#include <jsapi.h>

#include "data/DirectionBit.h"
#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionObjectNearData> ObjectActionLinkConditionObjectNearData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionObjectNearData> condition(
        new ObjectActionLinkConditionObjectNearData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionObjectNearData> ObjectActionLinkConditionObjectNearData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionObjectNearData> condition(
        new ObjectActionLinkConditionObjectNearData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionObjectNearData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _otherDirections = in.getBool("otherDirections");
    _objectDirection = in.getBool("objectDirection");
    // The member starts at ALL_DIRECTION_BITS and is passed in as the value for files with neither
    // key. A second init on the same instance would pass in the earlier result instead.
    _directionBit = readDirectionBit(in, _directionBit);
    _distanceType = in.getInt(NumberKind::Selector, "distanceType");
    _distance = in.getInt(NumberKind::Extent, "distance");
    _objectType = in.getInt(NumberKind::Selector, "objectType");
    _objectGroup = in.getInt(NumberKind::Selector, "objectGroup");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    return true;
}

bool ObjectActionLinkConditionObjectNearData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _otherDirections = false;
    // While this stays true the test uses the object's display direction, so a script that sets
    // "directionBit" must also set "objectDirection" to false for the mask to count.
    _objectDirection = true;
    // The mask is 2 + 4 + 8 + 16 + 64 + 128 + 256 + 512 = 990; bit 5, the middle of the keypad, is
    // left out.
    _directionBit = ALL_DIRECTION_BITS;
    // Type 0 means no distance test, so "distance" matters only once a script also sets
    // "distanceType" to 1 or 2.
    _distanceType = 0;
    _distance = 0;
    _objectType = 0;
    _objectGroup = -1;
    _objectId = -1;
    getJsPropertyBool(cx, object, "otherDirections", &_otherDirections);
    getJsPropertyBool(cx, object, "objectDirection", &_objectDirection);
    getJsPropertyInt(cx, object, "directionBit", &_directionBit);
    getJsPropertyInt(cx, object, "distanceType", &_distanceType);
    getJsPropertyInt(cx, object, "distance", &_distance);
    getJsPropertyInt(cx, object, "objectType", &_objectType);
    readScriptObjectGroup(cx, object, "objectGroup", "objectTypeByType:", &_objectGroup);
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    return true;
}

}  // namespace zerv::data
