/*
 * Builds the condition about walls just ahead from project JSON, giving null when the base init
 * refuses it.
 */
#include "data/ObjectActionLinkConditionNoWallAheadData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionNoWallAheadData> ObjectActionLinkConditionNoWallAheadData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionNoWallAheadData> condition(
        new ObjectActionLinkConditionNoWallAheadData());
    return condition->init(json) ? condition : nullptr;
}

bool ObjectActionLinkConditionNoWallAheadData::init(const rapidjson::Value& json) {
    // The base goes first; if it fails, _wallBit is left as it was.
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The side bits add up: 9 stands for up and down.
    _wallBit = in.getInt(NumberKind::Bits, "wallBit");
    return true;
}

}  // namespace zerv::data
