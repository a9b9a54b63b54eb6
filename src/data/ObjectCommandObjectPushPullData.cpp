/*
 * Builds the parameters of a push or pull command from either of two sources, project JSON or an
 * object made by a script. Both create overloads take the same path: allocate, run the matching
 * init, and hand the command out only if that init returned true. The sources differ in what a
 * missing value means. JSON leaves it at 0 or false, while the script path first stores a full set
 * of defaults and then lets the properties that are present replace them. A new parameter
 * therefore needs a line in the JSON init, a default in the script init and a property read after
 * it.
 */
#include "data/ObjectCommandObjectPushPullData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ObjectCommandTargetProperties.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandObjectPushPullData> ObjectCommandObjectPushPullData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandObjectPushPullData> command(new ObjectCommandObjectPushPullData());
    // The RefPtr already owns the command, so when init returns false the partly filled object is
    // released here and the caller gets null.
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandObjectPushPullData> ObjectCommandObjectPushPullData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandObjectPushPullData> command(new ObjectCommandObjectPushPullData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandObjectPushPullData::init(const rapidjson::Value& json) {
    // The base class reads its share first and may refuse the JSON, in which case the fields below
    // stay untouched.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The number is cast as it comes. The enum has int32_t as its underlying type, so a value
    // outside the named ones is kept rather than mapped to one of them.
    _directionType = static_cast<EnumDirection>(in.getInt(NumberKind::Selector, "directionType"));
    _angle = in.getDouble(NumberKind::Angle, "angle");
    _rectangle = in.getBool("rectangle");
    _rectangleDistance = in.getInt(NumberKind::Extent, "rectangleDistance");
    _rectangleHeight = in.getInt(NumberKind::Extent, "rectangleHeight");
    _circleDistance = in.getInt(NumberKind::Extent, "circleDistance");
    _arcAngle = in.getInt(NumberKind::Angle, "arcAngle");
    _effectRangeBaseConnect = in.getBool("effectRangeBaseConnect");
    _effectRangeBaseConnectId = in.getInt(NumberKind::Id, "effectRangeBaseConnectId");
    _effectDirectionType = static_cast<EnumEffectDirection>(in.getInt(NumberKind::Selector, "effectDirectionType"));
    _effectDirection = in.getDouble(NumberKind::Angle, "effectDirection");
    // One id serves both directionType 2 and effectDirectionType 2. The start of the area has its
    // own id, effectRangeBaseConnectId.
    _connectId = in.getInt(NumberKind::Id, "connectId");
    _effectValue = in.getInt(NumberKind::Whole, "effectValue");
    _distanceEffect = in.getBool("distanceEffect");
    _nearValue = in.getDouble(NumberKind::Coordinate, "nearValue");
    _farValue = in.getDouble(NumberKind::Coordinate, "farValue");
    _oneTimeEffect = in.getBool("oneTimeEffect");
    _targettingType = static_cast<EnumTargettingType>(in.getInt(NumberKind::Selector, "targettingType"));
    _targetObjectGroup = in.getInt(NumberKind::Selector, "targetObjectGroup");
    _targetObjectId = in.getInt(NumberKind::Id, "targetObjectId");
    _targetQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "targetQualifierId"));
    // A bit mask, not a group number: 3 (1 + 2) leaves out both the player and the enemy group.
    _excludeObjectGroupBit = in.getInt(NumberKind::Bits, "excludeObjectGroupBit");
    return true;
}

bool ObjectCommandObjectPushPullData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // These assignments are needed because the member initialisers are the JSON zeros. Without
    // them a script that leaves out rectangle and effectValue would get a sector of strength 0.
    _directionType = EnumDirection{0};
    _angle = 0.0;
    _rectangle = true;
    _rectangleDistance = 64;
    _rectangleHeight = 64;
    _circleDistance = 64;
    _arcAngle = 360;
    _effectRangeBaseConnect = false;
    _effectRangeBaseConnectId = -1;
    _effectDirectionType = EnumEffectDirection{0};
    _effectDirection = 0.0;
    _connectId = -1;
    _effectValue = 100;
    _distanceEffect = false;
    // With both ends at 100 percent, a script that sets only distanceEffect still has the full
    // effectValue at the near and the far end.
    _nearValue = 100.0;
    _farValue = 100.0;
    _oneTimeEffect = false;
    _targettingType = EnumTargettingType{0};
    _targetObjectGroup = -1;
    _targetObjectId = -1;
    _targetQualifierId = EnumQualifierType{-1};
    _excludeObjectGroupBit = 0;
    // The reads must follow the defaults, or the defaults would overwrite them. For example,
    // rectangle false with circleDistance 120 gives a full circle of radius 120, since arcAngle
    // stays 360 and effectValue stays 100.
    getJsPropertyBool(cx, object, "effectRangeBaseConnect", &_effectRangeBaseConnect);
    getJsPropertyInt(cx, object, "effectRangeBaseConnectId", &_effectRangeBaseConnectId);
    getJsPropertyBool(cx, object, "rectangle", &_rectangle);
    getJsPropertyInt(cx, object, "rectangleDistance", &_rectangleDistance);
    getJsPropertyInt(cx, object, "rectangleHeight", &_rectangleHeight);
    getJsPropertyInt(cx, object, "circleDistance", &_circleDistance);
    getJsPropertyInt(cx, object, "arcAngle", &_arcAngle);
    getJsPropertyEnum(cx, object, "effectDirectionType", &_effectDirectionType);
    getJsPropertyDouble(cx, object, "effectDirection", &_effectDirection);
    getJsPropertyEnum(cx, object, "directionType", &_directionType);
    getJsPropertyDouble(cx, object, "angle", &_angle);
    getJsPropertyInt(cx, object, "connectId", &_connectId);
    getJsPropertyInt(cx, object, "effectValue", &_effectValue);
    getJsPropertyBool(cx, object, "distanceEffect", &_distanceEffect);
    getJsPropertyDouble(cx, object, "nearValue", &_nearValue);
    getJsPropertyDouble(cx, object, "farValue", &_farValue);
    getJsPropertyBool(cx, object, "oneTimeEffect", &_oneTimeEffect);
    getJsPropertyEnum(cx, object, "targettingType", &_targettingType);
    // targetObjectGroup, or else "targetObjectType" counted from 1.
    readTargetObjectGroup(cx, object, &_targetObjectGroup);
    getJsPropertyInt(cx, object, "targetObjectId", &_targetObjectId);
    getJsPropertyEnum(cx, object, "targetQualifierId", &_targetQualifierId);
    // excludeObjectGroupBit, or else the groups whose flag is false.
    readExcludeObjectGroupBit(cx, object, &_excludeObjectGroupBit);
    return true;
}

}  // namespace zerv::data
