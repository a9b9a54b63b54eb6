/*
 * Reads a parent and child change from project JSON into plain fields. JSON is the only source
 * here: there is no overload for script objects, so there is no set of script defaults either.
 */
#include "data/ObjectCommandParentChildChangeData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandParentChildChangeData> ObjectCommandParentChildChangeData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandParentChildChangeData> command(new ObjectCommandParentChildChangeData());
    return command->init(json) ? command : nullptr;
}

bool ObjectCommandParentChildChangeData::init(const rapidjson::Value& json) {
    // A refusal by the base class ends the read early, and create then returns null.
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // relation and targettingType are kept as bare ints without a cast to an enum, so the number
    // read is what the getters return.
    _relation = in.getInt(NumberKind::Selector, "relation");
    _targettingType = in.getInt(NumberKind::Selector, "targettingType");
    _targetObjectId = in.getInt(NumberKind::Id, "targetObjectId");
    _ignorePlayerObject = in.getBool("ignorePlayerObject");
    _ignoreEnemyObject = in.getBool("ignoreEnemyObject");
    _changeTimingPosition = in.getBool("changeTimingPosition");
    _connectId = in.getInt(NumberKind::Id, "connectId");
    _adjustX = in.getInt(NumberKind::Coordinate, "adjustX");
    _adjustY = in.getInt(NumberKind::Coordinate, "adjustY");
    return true;
}

}  // namespace zerv::data
