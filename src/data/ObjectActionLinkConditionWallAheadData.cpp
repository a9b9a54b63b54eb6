/*
 * Builds the wall-ahead link condition from project JSON or from a script object. Both paths fill
 * a mask of sides and an optional tile-group filter; create gives null only when init fails, which
 * just the JSON path can do through its base part.
 */
#include "data/ObjectActionLinkConditionWallAheadData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionWallAheadData> ObjectActionLinkConditionWallAheadData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionWallAheadData> condition(
        new ObjectActionLinkConditionWallAheadData());
    return condition->init(json) ? condition : nullptr;
}

engine::RefPtr<ObjectActionLinkConditionWallAheadData> ObjectActionLinkConditionWallAheadData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectActionLinkConditionWallAheadData> condition(
        new ObjectActionLinkConditionWallAheadData());
    return condition->init(cx, object) ? condition : nullptr;
}

bool ObjectActionLinkConditionWallAheadData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The sides are added together as bits: 6 is left (2) plus right (4).
    _wallBit = in.getInt(NumberKind::Bits, "wallBit");
    _useTileGroup = in.getBool("useTileGroup");
    // Read even when useTileGroup is false; the number then stays stored but does not narrow the
    // walls.
    _tileGroup = in.getInt(NumberKind::Selector, "tileGroup");
    return true;
}

bool ObjectActionLinkConditionWallAheadData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    // A mask of 0 names no side, so a script has to supply wallBit to select one.
    _wallBit = 0;
    _useTileGroup = false;
    _tileGroup = 0;
    getJsPropertyInt(cx, object, "wallBit", &_wallBit);
    getJsPropertyBool(cx, object, "useTileGroup", &_useTileGroup);
    getJsPropertyInt(cx, object, "tileGroup", &_tileGroup);
    return true;
}

}  // namespace zerv::data
