/*
 * Turns one action-link entry of a project file into a link object. init reads the plain fields,
 * fills the two condition tables, and last derives the AND-groups from those tables, so the groups
 * depend on both lists being complete. Afterwards getActionIdPair serves the two action ids with a
 * bounds check.
 */
#include <string>

#include "data/ObjectActionLinkData.h"

#include "data/JsonReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<ObjectActionLinkData> ObjectActionLinkData::create(const rapidjson::Value& json) {
    engine::RefPtr<ObjectActionLinkData> link(new ObjectActionLinkData());
    return link->init(json) ? link : nullptr;
}

bool ObjectActionLinkData::init(const rapidjson::Value& json) {
    JsonReader in(json, "action link");
    _id = in.getUint(NumberKind::Id, "id");
    // The id is read first so that the reader carries it through all later reads, including those
    // in readActionIdPair, which gets this same reader.
    in.setRecordId(_id);
    readActionIdPair(in);
    _priority = in.getInt(NumberKind::Whole, "priority");
    // The fallback of 0 replaces the member's initial 255, so an entry without colours ends up
    // with 0 in all four channels.
    _a = in.getInt(NumberKind::ColorChannel, "a", 0);
    _r = in.getInt(NumberKind::ColorChannel, "r", 0);
    _g = in.getInt(NumberKind::ColorChannel, "g", 0);
    _b = in.getInt(NumberKind::ColorChannel, "b", 0);
    _changeConditionType = static_cast<EnumChangeConditionType>(in.getInt(NumberKind::Selector, "changeConditionType"));
    _noInput = in.getBool("noInput");
    _useInput = in.getBool("useInput");
    readInputConditions(in.getArray("inputConditionList"));
    _linkConditionList = ObjectActionLinkConditionData::createList(in.getArray("linkConditionList"));
    _memo = in.getString("memo");
    for (const rapidjson::Value& line : in.getArray("coordList")) {
        std::vector<int> coords;
        for (const rapidjson::Value& coord : in.toArray(&line, "coordList"))
            coords.push_back(in.toInt(NumberKind::Coordinate, &coord, "coordList"));
        _coordList.push_back(std::move(coords));
    }
    return initConditionGroupList();
}

void ObjectActionLinkData::readActionIdPair(const JsonReader& in) {
    _actionIdPair.clear();
    // The newer key wins by mere presence: even an empty "actionIdPair" keeps "typeIdPair" from
    // being read.
    if (in.has("actionIdPair")) {
        for (const rapidjson::Value& id : in.getArray("actionIdPair"))
            _actionIdPair.push_back(in.toInt(NumberKind::Id, &id, "actionIdPair"));
        return;
    }
    // Older files give [kind, id] pairs; the ids are the actions.
    for (const rapidjson::Value& pair : in.getArray("typeIdPair")) {
        const auto kindAndId = in.toArray(&pair, "typeIdPair");
        // A pair such as [1, 7] gives 7. One with fewer than two elements gives 0 instead of being
        // skipped, so the next action's id stays at index 1.
        _actionIdPair.push_back(kindAndId.size() >= 2 ? in.toInt(NumberKind::Id, &kindAndId[1], "typeIdPair") : 0);
    }
}

void ObjectActionLinkData::readInputConditions(std::span<const rapidjson::Value> elements) {
    _inputConditionList.clear();
    for (size_t i = 0; i < elements.size(); ++i) {
        // A condition with a missing member has said so and is left out; the
        // link works with the others.
        engine::RefPtr<ObjectInputConditionData> condition = ObjectInputConditionData::create(elements[i]);
        if (!condition) continue;
        // The id is taken out before the call because argument order is unspecified: the move
        // could empty condition before getId ran.
        const auto id = static_cast<int64_t>(condition->getId());
        _inputConditionList.set(id, std::move(condition));
    }
}

bool ObjectActionLinkData::initConditionGroupList() {
    // The groups are built once from the tables as they stand now, so this must run after both
    // tables are filled.
    _inputConditionGroupList = makeConditionGroups(_inputConditionList);
    _linkConditionGroupList = makeConditionGroups(_linkConditionList);
    return true;
}

int ObjectActionLinkData::getActionIdPair(int index) const {
    // The list holds as many ids as the file gave, so even indexes 0 and 1 need the check. With
    // ids {5, 9}, index 1 gives 9 and index 2 gives -1.
    if (index < 0 || static_cast<size_t>(index) >= _actionIdPair.size()) {
        engine::Log::warning("action link %u has no action id at index %d (it holds %zu)", _id, index,
                             _actionIdPair.size());
        return -1;
    }
    return _actionIdPair[static_cast<size_t>(index)];
}

}  // namespace zerv::data
