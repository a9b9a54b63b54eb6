/*
 * Builds one input condition from a JSON object, all or nothing. create() hands back the new
 * condition only when init() succeeds; init() first checks that every listed key is there and only
 * then fills the fields.
 */
#include "data/ObjectInputConditionData.h"

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<ObjectInputConditionData> ObjectInputConditionData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectInputConditionData> condition(new ObjectInputConditionData());
    return condition->init(json) ? condition : nullptr;
}

bool ObjectInputConditionData::init(const rapidjson::Value& json) {
    JsonReader in(json, "object input condition");
    // With "useKey" absent, for example, init() returns false while _id is still 0.
    for (const char* key : {"id", "operationKeyId", "triggerType", "condAnd", "directionBit",
                            "directionInputType", "useKey", "acceptFrameCount"}) {
        if (!in.has(key)) {
            // The id comes from the JSON because _id is not set yet at this point.
            engine::Log::warning("input condition %u has no \"%s\"; left out", in.getUint(NumberKind::Id, "id"), key);
            return false;
        }
    }
    _id = in.getUint(NumberKind::Id, "id");
    _operationKeyId = in.getInt(NumberKind::Id, "operationKeyId");
    // The cast checks no range: a 7 would be stored as 7, equal to no named trigger type.
    _triggerType = static_cast<EnumTriggerType>(in.getInt(NumberKind::Selector, "triggerType"));
    _condAnd = in.getBool("condAnd");
    _directionBit = in.getUint(NumberKind::Bits, "directionBit");
    _directionInputType = static_cast<EnumDirectionInputType>(in.getInt(NumberKind::Selector, "directionInputType"));
    _useKey = in.getBool("useKey");
    _acceptFrameCount = in.getUint(NumberKind::Frames, "acceptFrameCount");
    return true;
}

}  // namespace zerv::data
