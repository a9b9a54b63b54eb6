/*
 * Builds from project JSON the condition about not touching other objects' wall areas; create
 * gives null if the base init refuses the JSON.
 */
#include "data/ObjectActionLinkConditionNoObjectWallTouchedData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkConditionNoObjectWallTouchedData>
ObjectActionLinkConditionNoObjectWallTouchedData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkConditionNoObjectWallTouchedData> condition(
        new ObjectActionLinkConditionNoObjectWallTouchedData());
    return condition->init(json) ? condition : nullptr;
}

bool ObjectActionLinkConditionNoObjectWallTouchedData::init(const rapidjson::Value& json) {
    if (!ObjectActionLinkConditionData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // The side bits add up, so 6 means left and right.
    _wallBit = in.getInt(NumberKind::Bits, "wallBit");
    _objectType = in.getInt(NumberKind::Selector, "objectType");
    // No 1 is taken off here: a file value of 3 is kept as 3, so it must not be treated as an
    // already converted group.
    _objectTypeByType = in.getInt(NumberKind::Selector, "objectTypeByType");
    _objectId = in.getInt(NumberKind::Id, "objectId");
    return true;
}

}  // namespace zerv::data
