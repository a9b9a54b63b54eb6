/*
 * Builds a wait command from project JSON, returning null when the base class cannot read its
 * part.
 */
#include "data/ObjectCommandWaitData.h"

#include <string>

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectCommandWaitData> ObjectCommandWaitData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectCommandWaitData> command(new ObjectCommandWaitData());
    return command->init(json) ? command : nullptr;
}

bool ObjectCommandWaitData::init(const rapidjson::Value& json) {
    if (!ObjectCommandData::init(json)) return false;
    const JsonReader in = kindParameters(json, TYPE);
    // Counted in 1/300 s, so 450 waits 1.5 s; an absent key gives 0.
    _duration300 = in.getInt(NumberKind::Duration300, "duration300", 0);
    _stopGame = in.getBool("stopGame");
    return true;
}

}  // namespace zerv::data
