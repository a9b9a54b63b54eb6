/*
 * Reads a relative movement and turn from JSON or a script and combines the two selectors into one
 * keypad direction on request. The init overloads store the selectors without a range test;
 * getMoveDirectionId does that test, which also covers values given through the setters.
 */
#include "data/ObjectCommandForthBackMoveTurnData.h"

#include <jsapi.h>

#include "data/JsonReader.h"
#include "script/ScriptProperty.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandForthBackMoveTurnData> ObjectCommandForthBackMoveTurnData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandForthBackMoveTurnData> command(new ObjectCommandForthBackMoveTurnData());
    return command->init(json) ? command : nullptr;
}

engine::RefPtr<ObjectCommandForthBackMoveTurnData> ObjectCommandForthBackMoveTurnData::create(
    JSContext* cx, JS::HandleObject object) {
    engine::RefPtr<ObjectCommandForthBackMoveTurnData> command(new ObjectCommandForthBackMoveTurnData());
    return command->init(cx, object) ? command : nullptr;
}

bool ObjectCommandForthBackMoveTurnData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _moveType = in.getInt(NumberKind::Selector, "moveType");
    _turnType = in.getInt(NumberKind::Selector, "turnType");
    _directionId = in.getInt(NumberKind::Id, "directionId");
    return true;
}

bool ObjectCommandForthBackMoveTurnData::init(JSContext* cx, JS::HandleObject object) {
    initScript(TYPE);
    _moveType = 0;
    _turnType = 0;
    // Scripts start from -2, which keeps the current display direction, whereas the member
    // initialiser is 0.
    _directionId = -2;
    getJsPropertyInt(cx, object, "moveType", &_moveType);
    getJsPropertyInt(cx, object, "turnType", &_turnType);
    getJsPropertyInt(cx, object, "directionId", &_directionId);
    return true;
}

int ObjectCommandForthBackMoveTurnData::getMoveDirectionId() const {
    // Rows by moveType (none, forwards, backwards), columns by turnType (none, right, left).
    static constexpr int kDirections[3][3] = {{0, 6, 4}, {8, 9, 7}, {2, 1, 3}};
    // Guards the table lookup. One unknown selector discards the other as well: moveType 1 with
    // turnType 3 gives 0, not 8.
    if (_moveType < 0 || _moveType > 2 || _turnType < 0 || _turnType > 2) return 0;
    // With moveType 1 and turnType 2 the row {8, 9, 7} gives 7, forwards left.
    return kDirections[_moveType][_turnType];
}

}  // namespace zerv::data
