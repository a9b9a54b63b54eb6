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
    _wallBit = in.getInt("wallBit");
    _objectType = in.getInt("objectType");
    _objectTypeByType = in.getInt("objectTypeByType");
    _objectId = in.getInt("objectId");
    return true;
}

}  // namespace zerv::data
