/*
 * Builds the condition that combines a facing direction with a choice of other objects, from
 * project JSON or from a script object. Each create allocates an instance and returns it only when
 * its init succeeds. The JSON init lets the base read the shared data first, while the script init
 * sets every member of its own to a default before reading the properties.
 */
#include "data/ObjectActionLinkConditionObjectFacingDirectionData.h"

#include <jsapi.h>

#include "data/DirectionBit.h"
#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionObjectFacingDirectionData>
ObjectActionLinkConditionObjectFacingDirectionData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionObjectFacingDirectionData> condition(
        new ObjectActionLinkConditionObjectFacingDirectionData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionObjectFacingDirectionData>
ObjectActionLinkConditionObjectFacingDirectionData::create(JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionObjectFacingDirectionData> condition(
        new ObjectActionLinkConditionObjectFacingDirectionData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionObjectFacingDirectionData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _otherDirections = in.getBool("otherDirections");
    _objectDirection = in.getBool("objectDirection");
    // The member's present value is passed in as well, so it has to hold its starting value before
    // this call. A file may give "direction" instead of "directionBit"; direction 6 then becomes
    // bit 64.
    _directionBit = readDirectionBit(in, _directionBit);
    _objectType = in.getInt(NumberKind::Selector, "objectType");
    _objectGroup = in.getInt(NumberKind::Selector, "objectGroup");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    return true;
}

bool ObjectActionLinkConditionObjectFacingDirectionData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _otherDirections = false;
    // Starts as true, so a script has to pass false to turn it off.
    _objectDirection = true;
    _directionBit = ALL_DIRECTION_BITS;
    _objectType = 0;
    _objectGroup = -1;
    _objectId = -1;
    getJsPropertyBool(cx, object, "otherDirections", &_otherDirections);
    getJsPropertyBool(cx, object, "objectDirection", &_objectDirection);
    // Scripts give the mask itself; unlike the JSON path, no "direction" key is looked at here.
    getJsPropertyInt(cx, object, "directionBit", &_directionBit);
    getJsPropertyInt(cx, object, "objectType", &_objectType);
    // When "objectGroup" is undefined, an "objectTypeByType:" of 0 gives -1, which is the same as
    // the default.
    readScriptObjectGroup(cx, object, "objectGroup", "objectTypeByType:", &_objectGroup);
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    return true;
}

}  // namespace zerv::data
