/*
 * Fills the move command's parameters from project JSON or from a script object. Each create
 * allocates a command and returns it once the matching init has filled it. The JSON init goes
 * through the base class first and can fail there; the script init sets editor-like defaults, then
 * overrides them property by property. The parameters fall into three sets: where to move, how
 * fast, and which objects move. Which of them count depends on moveType, useObjectParameter and
 * targettingType, yet all are loaded regardless.
 */
#include "data/ObjectCommandObjectMoveData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ObjectCommandTargetProperties.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandObjectMoveData> ObjectCommandObjectMoveData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandObjectMoveData> command(new ObjectCommandObjectMoveData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandObjectMoveData> ObjectCommandObjectMoveData::create(JSContext* cx,
                                                                                JS::HandleObject object) {
    engine::RefPtr<ObjectCommandObjectMoveData> command(new ObjectCommandObjectMoveData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandObjectMoveData::init(const rapidjson::Value& json) {
    // The base part comes first, and its failure ends the load before any move parameter is read.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The enum is an int32_t underneath, so the integer read is kept unchanged: 2 becomes
    // ObjectPosition.
    _moveType = static_cast<EnumMoveType>(in.getInt(NumberKind::Selector, "moveType"));
    _angle = in.getDouble(NumberKind::Angle, "angle");
    _moveDistance = in.getInt(NumberKind::Extent, "moveDistance");
    _posX = in.getInt(NumberKind::Coordinate, "posX");
    _posY = in.getInt(NumberKind::Coordinate, "posY");
    _centerObjectId = in.getInt(NumberKind::Id, "centerObjectId");
    _centerQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "centerQualifierId"));
    _centerAdjustX = in.getInt(NumberKind::Coordinate, "centerAdjustX");
    _centerAdjustY = in.getInt(NumberKind::Coordinate, "centerAdjustY");
    _useObjectParameter = in.getBool("useObjectParameter");
    _changeMoveSpeed = in.getDouble(NumberKind::Speed, "changeMoveSpeed");
    // An absent duration reads as 0 here, whereas the script route starts from 300.
    _moveDuration300 = in.getInt(NumberKind::Duration300, "moveDuration300", 0);
    _targettingType = static_cast<EnumTargettingType>(in.getInt(NumberKind::Selector, "targettingType"));
    _targetObjectGroup = in.getInt(NumberKind::Selector, "targetObjectGroup");
    _targetObjectId = in.getInt(NumberKind::Id, "targetObjectId");
    _targetQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "targetQualifierId"));
    _excludeObjectGroupBit = in.getInt(NumberKind::Bits, "excludeObjectGroupBit");
    _fitDispDirToMoveDir = in.getBool("fitDispDirToMoveDir");
    _dispWhileMoving = in.getBool("dispWhileMoving");
    _stopActionWhileMoving = in.getBool("stopActionWhileMoving");
    _stopAnimWhileMoving = in.getBool("stopAnimWhileMoving");
    _finalGridMagnet = in.getBool("finalGridMagnet");
    return true;
}

// Defaults must all come before the reads below, because a property the script leaves out keeps
// the value set here. The method has no failing path, so the script create does not return null.
bool ObjectCommandObjectMoveData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _moveType = EnumMoveType{0};
    _angle = 0.0;
    // With moveType 0 and angle 0.0, a script that says nothing about the destination asks for a
    // move of 128 pixels in direction 0.
    _moveDistance = 128;
    _posX = 0;
    _posY = 0;
    _centerObjectId = -1;
    _centerQualifierId = EnumQualifierType{-1};
    _centerAdjustX = 0;
    _centerAdjustY = 0;
    // Selects the object's own move parameters, so moveDuration300 has no effect until the script
    // turns this off. With useObjectParameter false and moveDuration300 150, the move takes half a
    // second.
    _useObjectParameter = true;
    // A percentage: 100 leaves the object's own speed unchanged, 50 would halve it.
    _changeMoveSpeed = 100.0;
    _moveDuration300 = 300;
    _targettingType = EnumTargettingType{0};
    // Here -1 means no group, unlike the lock command, where it means any. As targettingType
    // starts at ObjectGroup, a script has to name a group or pick another way of targetting.
    _targetObjectGroup = -1;
    _targetObjectId = -1;
    _targetQualifierId = EnumQualifierType{-1};
    // No group is left out. A value of 3 (bits 0 and 1) would leave out both the player and enemy
    // groups when targetting touching objects.
    _excludeObjectGroupBit = 0;
    _fitDispDirToMoveDir = false;
    // The member initializer is false, so this line is what keeps objects visible during a
    // scripted move.
    _dispWhileMoving = true;
    _stopActionWhileMoving = false;
    _stopAnimWhileMoving = false;
    _finalGridMagnet = false;
    getJsPropertyEnum(cx, object, "moveType", &_moveType);
    getJsPropertyDouble(cx, object, "angle", &_angle);
    getJsPropertyInt(cx, object, "moveDistance", &_moveDistance);
    getJsPropertyInt(cx, object, "posX", &_posX);
    getJsPropertyInt(cx, object, "posY", &_posY);
    getJsPropertyInt(cx, object, "centerObjectId", &_centerObjectId);
    getJsPropertyEnum(cx, object, "centerQualifierId", &_centerQualifierId);
    getJsPropertyInt(cx, object, "centerAdjustX", &_centerAdjustX);
    getJsPropertyInt(cx, object, "centerAdjustY", &_centerAdjustY);
    getJsPropertyBool(cx, object, "useObjectParameter", &_useObjectParameter);
    getJsPropertyDouble(cx, object, "changeMoveSpeed", &_changeMoveSpeed);
    getJsPropertyInt(cx, object, "moveDuration300", &_moveDuration300);
    getJsPropertyEnum(cx, object, "targettingType", &_targettingType);
    // targetObjectGroup, or else "targetObjectType" counted from 1.
    readTargetObjectGroup(cx, object, &_targetObjectGroup);
    getJsPropertyInt(cx, object, "targetObjectId", &_targetObjectId);
    getJsPropertyEnum(cx, object, "targetQualifierId", &_targetQualifierId);
    // excludeObjectGroupBit, or else the groups whose flag is false.
    readExcludeObjectGroupBit(cx, object, &_excludeObjectGroupBit);
    getJsPropertyBool(cx, object, "fitDispDirToMoveDir", &_fitDispDirToMoveDir);
    getJsPropertyBool(cx, object, "dispWhileMoving", &_dispWhileMoving);
    getJsPropertyBool(cx, object, "stopActionWhileMoving", &_stopActionWhileMoving);
    getJsPropertyBool(cx, object, "stopAnimWhileMoving", &_stopAnimWhileMoving);
    getJsPropertyBool(cx, object, "finalGridMagnet", &_finalGridMagnet);
    return true;
}

}  // namespace zerv::data
