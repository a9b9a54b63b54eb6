/*
 * Fills a game speed command from project JSON or a script object: the speed and its duration,
 * what kinds of things it applies to, and how target objects are picked or left out. The script
 * path first sets every field to a default and then reads the properties over it, accepting older
 * property names for the target group and for the excluded groups. The JSON path reads the current
 * names only.
 */
#include "data/ObjectCommandGameSpeedChangeData.h"

#include <string>

#include <jsapi.h>

#include "data/JsonReader.h"
#include "data/ScriptFieldReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandGameSpeedChangeData> ObjectCommandGameSpeedChangeData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandGameSpeedChangeData> command(new ObjectCommandGameSpeedChangeData());
    // When the base class rejects the JSON, init returns false and the caller receives null.
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandGameSpeedChangeData> ObjectCommandGameSpeedChangeData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandGameSpeedChangeData> command(new ObjectCommandGameSpeedChangeData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandGameSpeedChangeData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _gameSpeed = in.getDouble(NumberKind::Percent, "gameSpeed");
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _durationUnlimited = in.getBool("durationUnlimited");
    _targetObject = in.getBool("targetObject");
    _targetEffect = in.getBool("targetEffect");
    _targetTile = in.getBool("targetTile");
    _targetMenu = in.getBool("targetMenu");
    _targettingType = static_cast<EnumTargettingType>(in.getInt(NumberKind::Selector, "targettingType"));
    _targetObjectGroup = in.getInt(NumberKind::Selector, "targetObjectGroup");
    _targetObjectId = in.getInt(NumberKind::Id, "targetObjectId");
    _targetQualifierId = static_cast<EnumQualifierType>(in.getInt(NumberKind::Id, "targetQualifierId"));
    _excludeObjectGroupBit = in.getInt(NumberKind::Bits, "excludeObjectGroupBit");
    return true;
}

bool ObjectCommandGameSpeedChangeData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // Scripts start from normal speed for 300/300 s, one second, where the member initialisers
    // hold 0. These assignments have to stay ahead of the reads below.
    _gameSpeed = 100.0;
    _duration300 = 300;
    _durationUnlimited = false;
    _targetObject = false;
    _targetEffect = false;
    _targetTile = false;
    _targetMenu = false;
    _targettingType = static_cast<EnumTargettingType>(0);
    _targetObjectGroup = 0;
    _targetObjectId = -1;
    _targetQualifierId = static_cast<EnumQualifierType>(-1);
    _excludeObjectGroupBit = 0;
    getJsPropertyDouble(cx, object, "gameSpeed", &_gameSpeed);
    getJsPropertyInt(cx, object, "duration300", &_duration300);
    getJsPropertyBool(cx, object, "durationUnlimited", &_durationUnlimited);
    getJsPropertyBool(cx, object, "targetObject", &_targetObject);
    getJsPropertyBool(cx, object, "targetEffect", &_targetEffect);
    getJsPropertyBool(cx, object, "targetTile", &_targetTile);
    getJsPropertyBool(cx, object, "targetMenu", &_targetMenu);
    getJsPropertyEnum(cx, object, "targettingType", &_targettingType);
    // Takes both names because the older one counts groups from 1, so an old value of 1 means
    // group 0.
    readJsObjectGroup(cx, object, "targetObjectGroup", "targetObjectType", &_targetObjectGroup);
    getJsPropertyInt(cx, object, "targetObjectId", &_targetObjectId);
    getJsPropertyEnum(cx, object, "targetQualifierId", &_targetQualifierId);
    readExcludeObjectGroupBit(cx, object);
    return true;
}

void ObjectCommandGameSpeedChangeData::readExcludeObjectGroupBit(JSContext* cx, JS::HandleObject object) {
    // Rooted so that the garbage collector knows of the value while the engine is at work.
    JS::RootedValue bits(cx);
    getJsProperty(cx, object, "excludeObjectGroupBit", &bits);
    // Testing for undefined rather than for 0 lets a script exclude no group explicitly: a given 0
    // is kept and the older names are not consulted.
    if (!jsvalIsUndefined(bits)) {
        getJsPropertyInt(cx, object, "excludeObjectGroupBit", &_excludeObjectGroupBit);
        return;
    }
    // Older scripts name the player group (bit 0) and the enemy group (bit 1).
    bool player = false;
    bool enemy = false;
    getJsPropertyBool(cx, object, "excludePlayerObject", &player);
    getJsPropertyBool(cx, object, "excludeEnemyObject", &enemy);
    // Both flags together give 1 | 2 = 3, the enemy flag alone gives 2, and neither gives 0, the
    // same as the default.
    _excludeObjectGroupBit = (player ? 1 : 0) | (enemy ? 2 : 0);
}

}  // namespace zerv::data
