#include "data/ObjectCommandParentChildChangeData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandParentChildChangeData> ObjectCommandParentChildChangeData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandParentChildChangeData> command(new ObjectCommandParentChildChangeData());
    return command->init(json) ? command : nullptr;
}

bool ObjectCommandParentChildChangeData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    _relation = in.getInt("relation");
    _targettingType = in.getInt("targettingType");
    _targetObjectId = in.getInt("targetObjectId");
    _ignorePlayerObject = in.getBool("ignorePlayerObject");
    _ignoreEnemyObject = in.getBool("ignoreEnemyObject");
    _changeTimingPosition = in.getBool("changeTimingPosition");
    _connectId = in.getInt("connectId");
    _adjustX = in.getInt("adjustX");
    _adjustY = in.getInt("adjustY");
    return true;
}

}  // namespace zerv::data
