/*
 * Builds the camera-out-of-range link condition from project JSON or from a script object. The
 * JSON road reads the shared keys first and then the kind's own member, while the script road sets
 * presets and reads the properties directly from the object.
 */
#include "data/ObjectActionLinkConditionCameraOutOfRangeData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionCameraOutOfRangeData>
ObjectActionLinkConditionCameraOutOfRangeData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionCameraOutOfRangeData> condition(
        new ObjectActionLinkConditionCameraOutOfRangeData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionCameraOutOfRangeData>
ObjectActionLinkConditionCameraOutOfRangeData::create(JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionCameraOutOfRangeData> condition(
        new ObjectActionLinkConditionCameraOutOfRangeData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionCameraOutOfRangeData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    // Needs the base init to have stored the id, which kindParameters() passes to its reader.
    const JsonReader in = kindParameters(json, TYPE);
    _objectId = in.getInt(NumberKind::Id, "objectId");
    _distanceFlag = in.getBool("distanceFlag");
    _distance = in.getInt(NumberKind::Extent, "distance");
    return true;
}

bool ObjectActionLinkConditionCameraOutOfRangeData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // The presets describe a test of the object itself with no widening. They come before the
    // reads, whose results are ignored, so a property that cannot be read is no failure.
    _objectId = -2;
    _distanceFlag = false;
    _distance = 0;
    getJsPropertyInt(cx, object, "objectId", &_objectId);
    getJsPropertyBool(cx, object, "distanceFlag", &_distanceFlag);
    getJsPropertyInt(cx, object, "distance", &_distance);
    return true;
}

}  // namespace zerv::data
