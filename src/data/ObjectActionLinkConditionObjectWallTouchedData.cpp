/*
 * Builds the condition about touching other objects' wall areas, from project JSON or from a
 * script object. Each create allocates an instance and hands it to the matching init, whose false
 * result becomes null. The JSON init stops if the base refuses the shared data; the script init
 * has no such check and ends in success whatever the reads report.
 */
#include "data/ObjectActionLinkConditionObjectWallTouchedData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionObjectWallTouchedData>
ObjectActionLinkConditionObjectWallTouchedData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionObjectWallTouchedData> condition(
        new ObjectActionLinkConditionObjectWallTouchedData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionObjectWallTouchedData>
ObjectActionLinkConditionObjectWallTouchedData::create(JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionObjectWallTouchedData> condition(
        new ObjectActionLinkConditionObjectWallTouchedData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionObjectWallTouchedData::init(const rapidjson::Value& json) {
    // This must precede the parameter reads, so that a refused condition ends here with its own
    // members unchanged.
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _wallBit = in.getInt(NumberKind::Bits, "wallBit");
    _objectType = in.getInt(NumberKind::Selector, "objectType");
    _objectGroup = in.getInt(NumberKind::Selector, "objectGroup");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    return true;
}

bool ObjectActionLinkConditionObjectWallTouchedData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // No side bit is set to begin with, so a script has to supply "wallBit" to name a side.
    _wallBit = 0;
    _objectType = 0;
    _objectGroup = -1;
    _objectId = -1;
    getJsPropertyInt(cx, object, "wallBit", &_wallBit);
    getJsPropertyInt(cx, object, "objectType", &_objectType);
    // With "objectGroup" undefined, an "objectTypeByType:" of 4 gives group 3. The default of -1
    // must already be in place, as this call writes to the same member.
    readScriptObjectGroup(cx, object, "objectGroup", "objectTypeByType:", &_objectGroup);
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    return true;
}

}  // namespace zerv::data
