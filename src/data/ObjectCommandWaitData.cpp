#include "data/ObjectCommandWaitData.h"

#include <string>

#include "data/JsonReader.h"
#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandWaitData> ObjectCommandWaitData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandWaitData> command(new ObjectCommandWaitData());
    return command->init(json) ? command : nullptr;
}

bool ObjectCommandWaitData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    const std::string record = recordName(TYPE);
    _duration300 = readIntWithin(in, record, "duration300", 0, DURATION300_LIMIT, 0);
    _stopGame = in.getBool("stopGame");
    return true;
}

}  // namespace zerv::data
