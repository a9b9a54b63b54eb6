/*
 * Builds the wall-contact link condition from project JSON or from a script object, filling a side
 * mask and a tile-group filter. The JSON path runs the base init first and gives null if that
 * fails; the script path sets the type itself and always succeeds.
 */
#include "data/ObjectActionLinkConditionWallTouchedData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionWallTouchedData> ObjectActionLinkConditionWallTouchedData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionWallTouchedData> condition(
        new ObjectActionLinkConditionWallTouchedData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionWallTouchedData> ObjectActionLinkConditionWallTouchedData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionWallTouchedData> condition(
        new ObjectActionLinkConditionWallTouchedData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionWallTouchedData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // Read as a set of bits, not as a choice of one value, so several flags can be held in the one
    // number.
    _wallBit = in.getInt(NumberKind::Bits, "wallBit");
    _useTileGroup = in.getBool("useTileGroup");
    // Flag and group are independent reads: a group number is kept even when the flag is off.
    _tileGroup = in.getInt(NumberKind::Selector, "tileGroup");
    return true;
}

bool ObjectActionLinkConditionWallTouchedData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // All three defaults precede the reads, so a repeated init does not carry over the mask or
    // filter of the previous object.
    _wallBit = 0;
    _useTileGroup = false;
    _tileGroup = 0;
    getJsPropertyInt(cx, object, "wallBit", &_wallBit);
    getJsPropertyBool(cx, object, "useTileGroup", &_useTileGroup);
    getJsPropertyInt(cx, object, "tileGroup", &_tileGroup);
    return true;
}

}  // namespace zerv::data
