/*
 * Fills a template movement command from JSON or from a script object, with create returning null
 * when init fails. The settings of all movement kinds sit side by side, and both paths read them
 * whatever _moveType says, so values for a kind that is not selected are loaded too. The paths
 * differ in their defaults, so the same set of missing keys can give a different command depending
 * on where it came from.
 */
#include "data/ObjectCommandTemplateMoveData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptEnumProperty.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandTemplateMoveData> ObjectCommandTemplateMoveData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandTemplateMoveData> command(new ObjectCommandTemplateMoveData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandTemplateMoveData> ObjectCommandTemplateMoveData::create(JSContext* cx,
                                                                                    JS::HandleObject object) {
    engine::RefPtr<ObjectCommandTemplateMoveData> command(new ObjectCommandTemplateMoveData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandTemplateMoveData::init(const rapidjson::Value& json) {
    // Stops before any movement field is written if the common command part cannot be read.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // No range check is made at this cast, so code that switches on the move type should have a
    // branch for other values.
    _moveType = static_cast<EnumMoveType>(in.getInt(NumberKind::Selector, "moveType"));
    _horizontalMoveStartRight = in.getBool("horizontalMoveStartRight");
    // The fallback for the durations is an explicit 0, unlike the 300 of the script path. A file
    // without this key therefore gives a time of 0, not one second.
    _horizontalMoveDuration300 =
        in.getInt(NumberKind::Duration300, "horizontalMoveDuration300", 0);
    _horizontalInfinite = in.getBool("horizontalInfinite");
    _verticalMoveStartDown = in.getBool("verticalMoveStartDown");
    _verticalMoveDuration300 = in.getInt(NumberKind::Duration300, "verticalMoveDuration300", 0);
    _verticalInfinite = in.getBool("verticalInfinite");
    _randomMoveDuration300 = in.getInt(NumberKind::Duration300, "randomMoveDuration300", 0);
    _randomMoveStop300 = in.getInt(NumberKind::Duration300, "randomMoveStop300", 0);
    _nearPlayerLockedPlayerPrior = in.getBool("nearPlayerLockedPlayerPrior");
    _apartNearPlayerLockedPlayerPrior = in.getBool("apartNearPlayerLockedPlayerPrior");
    // Read without a fallback, so an absent key does not give the true that the script path starts
    // from.
    _fallFromStep = in.getBool("fallFromStep");
    _ignoreOtherObjectWallArea = in.getBool("ignoreOtherObjectWallArea");
    _ignoreWall = in.getBool("ignoreWall");
    return true;
}

bool ObjectCommandTemplateMoveData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // The script defaults are move type 2, one second (300 units) for each of the four times, and
    // false for the flags except _fallFromStep. They must be in place before the reads, which
    // change only what the object supplies.
    _moveType = EnumMoveType{2};
    _horizontalMoveStartRight = false;
    _horizontalMoveDuration300 = 300;
    _horizontalInfinite = false;
    _verticalMoveStartDown = false;
    _verticalMoveDuration300 = 300;
    _verticalInfinite = false;
    _randomMoveDuration300 = 300;
    _randomMoveStop300 = 300;
    _nearPlayerLockedPlayerPrior = false;
    _apartNearPlayerLockedPlayerPrior = false;
    _fallFromStep = true;
    _ignoreOtherObjectWallArea = false;
    _ignoreWall = false;
    // An object with moveType 0 and horizontalMoveDuration300 150 ends with half a second of
    // horizontal time, while the vertical and random times stay at 300.
    getJsPropertyEnum(cx, object, "moveType", &_moveType);
    getJsPropertyBool(cx, object, "horizontalMoveStartRight", &_horizontalMoveStartRight);
    getJsPropertyInt(cx, object, "horizontalMoveDuration300", &_horizontalMoveDuration300);
    getJsPropertyBool(cx, object, "horizontalInfinite", &_horizontalInfinite);
    getJsPropertyBool(cx, object, "verticalMoveStartDown", &_verticalMoveStartDown);
    getJsPropertyInt(cx, object, "verticalMoveDuration300", &_verticalMoveDuration300);
    getJsPropertyBool(cx, object, "verticalInfinite", &_verticalInfinite);
    getJsPropertyInt(cx, object, "randomMoveDuration300", &_randomMoveDuration300);
    getJsPropertyInt(cx, object, "randomMoveStop300", &_randomMoveStop300);
    getJsPropertyBool(cx, object, "nearPlayerLockedPlayerPrior", &_nearPlayerLockedPlayerPrior);
    getJsPropertyBool(cx, object, "apartNearPlayerLockedPlayerPrior", &_apartNearPlayerLockedPlayerPrior);
    // A script has to pass false here to turn this off; leaving the property out keeps it on.
    getJsPropertyBool(cx, object, "fallFromStep", &_fallFromStep);
    getJsPropertyBool(cx, object, "ignoreOtherObjectWallArea", &_ignoreOtherObjectWallArea);
    getJsPropertyBool(cx, object, "ignoreWall", &_ignoreWall);
    // Reached whatever the reads returned, so an object with none of these properties still yields
    // a command, made of the defaults alone.
    return true;
}

}  // namespace zerv::data
