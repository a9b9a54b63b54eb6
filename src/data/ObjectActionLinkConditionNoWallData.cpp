/*
 * Builds the condition about touching no wall from project JSON, giving null when the base init
 * fails.
 */
#include "data/ObjectActionLinkConditionNoWallData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionNoWallData> ObjectActionLinkConditionNoWallData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionNoWallData> condition(new ObjectActionLinkConditionNoWallData());
    return condition->init(json) ? condition : nullptr;
}

bool ObjectActionLinkConditionNoWallData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // Several sides share one number: 15 is 1 + 2 + 4 + 8, all four sides, and 0 names no side.
    _wallBit = in.getInt(NumberKind::Bits, "wallBit");
    return true;
}

}  // namespace zerv::data
