#include <string>

#include "data/ObjectActionLinkData.h"

#include "data/JsonReader.h"
#include "data/MemberRange.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkData> ObjectActionLinkData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkData> link(new ObjectActionLinkData());
    return link->init(json) ? link : nullptr;
}

bool ObjectActionLinkData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    _id = in.getUint("id");
    const std::string record = "action link " + std::to_string(_id);
    readActionIdPair(in);
    _priority = in.getInt("priority");
    _a = readIntWithin(in, record, "a", 0, COLOR_CHANNEL_MAX, 0);
    _r = readIntWithin(in, record, "r", 0, COLOR_CHANNEL_MAX, 0);
    _g = readIntWithin(in, record, "g", 0, COLOR_CHANNEL_MAX, 0);
    _b = readIntWithin(in, record, "b", 0, COLOR_CHANNEL_MAX, 0);
    _changeConditionType = static_cast<EnumChangeConditionType>(in.getInt("changeConditionType"));
    _noInput = in.getBool("noInput");
    _useInput = in.getBool("useInput");
    readInputConditions(in.getArray("inputConditionList"));
    _linkConditionList = ObjectActionLinkConditionData::createList(in.getArray("linkConditionList"));
    _memo = in.getString("memo");
    for (const rapidjson::Value& line : in.getArray("coordList")) {
        std::vector<int> coords;
        for (const rapidjson::Value& coord : JsonReader::toArray(&line))
            coords.push_back(JsonReader::toInt(&coord));
        _coordList.push_back(std::move(coords));
    }
    return initConditionGroupList();
}

void ObjectActionLinkData::readActionIdPair(const JsonReader& in) {
    _actionIdPair.clear();
    if (in.has("actionIdPair")) {
        for (const rapidjson::Value& id : in.getArray("actionIdPair"))
            _actionIdPair.push_back(JsonReader::toInt(&id));
        return;
    }
    // Older files give [kind, id] pairs; the ids are the actions.
    for (const rapidjson::Value& pair : in.getArray("typeIdPair")) {
        const auto kindAndId = JsonReader::toArray(&pair);
        _actionIdPair.push_back(kindAndId.size() >= 2 ? JsonReader::toInt(&kindAndId[1]) : 0);
    }
}

void ObjectActionLinkData::readInputConditions(std::span<const rapidjson::Value> elements) {
    _inputConditionList.clear();
    for (size_t i = 0; i < elements.size(); ++i) {
        // A condition with a missing member has said so and is left out; the
        // link works with the others.
        engine::RefPtr<ObjectInputConditionData> condition = ObjectInputConditionData::create(elements[i]);
        if (!condition) continue;
        const auto id = static_cast<int64_t>(condition->getId());
        _inputConditionList.set(id, std::move(condition));
    }
}

bool ObjectActionLinkData::initConditionGroupList() {
    _inputConditionGroupList = makeConditionGroups(_inputConditionList);
    _linkConditionGroupList = makeConditionGroups(_linkConditionList);
    return true;
}

int ObjectActionLinkData::getActionIdPair(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _actionIdPair.size()) {
        engine::Log::warning("action link %u has no action id at index %d (it holds %zu)", _id, index,
                             _actionIdPair.size());
        return -1;
    }
    return _actionIdPair[static_cast<size_t>(index)];
}

}  // namespace zerv::data
