#include "data/ObjectInputConditionData.h"

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<ObjectInputConditionData> ObjectInputConditionData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectInputConditionData> condition(new ObjectInputConditionData());
    return condition->init(json) ? condition : nullptr;
}

bool ObjectInputConditionData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    for (const char* key : {"id", "operationKeyId", "triggerType", "condAnd", "directionBit",
                            "directionInputType", "useKey", "acceptFrameCount"}) {
        if (!in.has(key)) {
            engine::Log::warning("input condition %u has no \"%s\"; left out", in.getUint("id"), key);
            return false;
        }
    }
    _id = in.getUint("id");
    _operationKeyId = in.getInt("operationKeyId");
    _triggerType = static_cast<EnumTriggerType>(in.getInt("triggerType"));
    _condAnd = in.getBool("condAnd");
    _directionBit = in.getUint("directionBit");
    _directionInputType = static_cast<EnumDirectionInputType>(in.getInt("directionInputType"));
    _useKey = in.getBool("useKey");
    _acceptFrameCount = in.getUint("acceptFrameCount");
    return true;
}

}  // namespace zerv::data
