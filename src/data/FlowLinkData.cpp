/*
 * Turns one JSON object into a transition link and answers lookups in its screen pair. create runs
 * init, which reads the id first, lets the base class take its own settings, then reads the link's
 * members in order and stops at the first required one that fails; create then drops the
 * half-filled link and returns null. The input condition groups are built last, from the finished
 * condition table.
 */
#include "data/FlowLinkData.h"

#include <string>

#include "data/RecordList.h"
#include "data/RequiredMemberReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

namespace {
constexpr const char* OWNER = "transition link";
}

engine::RefPtr<FlowLinkData> FlowLinkData::create(const rapidjson::Value& json) {
    engine::RefPtr<FlowLinkData> link(new FlowLinkData());
    return link->init(json) ? link : nullptr;
}

bool FlowLinkData::init(const rapidjson::Value& json) {
    int id = 0;
    if (!RequiredMemberReader(json, OWNER).read(NumberKind::Id, "id", id)) return false;
    if (!BaseSceneChangeEffectData::init(json, id, OWNER)) return false;

    // From here on log messages carry the id, such as "transition link 12"; kind is a named local
    // so that the pointer handed to the reader stays valid for the rest of init.
    const std::string kind = engine::Log::format("%s %d", OWNER, id);
    const RequiredMemberReader in(json, kind.c_str());
    const JsonReader& members = in.reader();
    // The two condition lists are required as well.
    const auto require = [&](const char* key) {
        if (members.has(key)) return true;
        engine::Log::warning("%s: required member \"%s\" is missing; record not read", kind.c_str(), key);
        return false;
    };
    if (!in.read(NumberKind::Whole, "priority", _priority) || !readScreenIdPair(members)) return false;
    if (!(in.read(NumberKind::Selector, "startPointGroup", _startPointGroup) &&
          in.read(NumberKind::Selector, "changeConditionType", _changeConditionType) && in.read("noInput", _noInput) &&
          in.read("useInput", _useInput)))
        return false;

    // Required even when useInput is false. A missing list rejects the whole link, while a single
    // bad condition in it is only skipped below.
    if (!require("inputConditionList")) return false;
    _inputConditionList.clear();
    const auto inputs = members.getArray("inputConditionList");
    for (size_t i = 0; i < inputs.size(); ++i) {
        engine::RefPtr<FlowLinkInputConditionData> condition = FlowLinkInputConditionData::create(inputs[i]);
        if (!condition) {
            engine::Log::warning("%s: input condition %zu left out", kind.c_str(), i);
            continue;
        }
        // Taken before the move: the order in which arguments are evaluated is unspecified, so
        // getId() inside the call could run on an already emptied pointer.
        const auto conditionId = static_cast<int64_t>(condition->getId());
        _inputConditionList.set(conditionId, std::move(condition));
    }

    // timeElapsed300 must be present even when timeElapsed is false.
    if (!(in.read("sceneTerminated", _sceneTerminated) && in.read("timeElapsed", _timeElapsed) &&
          in.read(NumberKind::Duration300, "timeElapsed300", _timeElapsed300) &&
          in.read("switchVariableChanged", _switchVariableChanged)))
        return false;
    if (!require("switchVariableConditionList")) return false;
    _switchVariableConditionList = readRecordList<SwitchVariableConditionData>(
        members.getArray("switchVariableConditionList"), OWNER, id, "switch/variable condition");
    if (!in.read("memo", _memo)) return false;
    // Needs the filled input table, since the groups are computed from it once and not refreshed
    // later.
    initConditionGroupList();
    return true;
}

bool FlowLinkData::readScreenIdPair(const JsonReader& in) {
    _screenIdPair.clear();
    // "typeIdPair" holds [type, id] pairs and wins over "screenIdPair".
    if (const rapidjson::Value* typeIdPair = in.find("typeIdPair")) {
        for (const rapidjson::Value& pair : in.toArray(typeIdPair, "typeIdPair")) {
            const auto typeAndId = in.toArray(&pair, "typeIdPair");
            if (typeAndId.size() != 2) {
                engine::Log::warning("%s %d: \"typeIdPair\" holds an entry that is not a [type, id] pair",
                                     OWNER, getId());
                return false;
            }
            // Only the id is kept and the type is ignored: [[0, 5], [0, 8]] gives the pair 5, 8.
            _screenIdPair.push_back(in.toInt(NumberKind::Id, &typeAndId[1], "typeIdPair"));
        }
        return true;
    }
    if (!in.has("screenIdPair")) {
        engine::Log::warning("%s %d has neither \"typeIdPair\" nor \"screenIdPair\"; left out", OWNER,
                             getId());
        return false;
    }
    for (const rapidjson::Value& screenId : in.getArray("screenIdPair"))
        _screenIdPair.push_back(in.toInt(NumberKind::Id, &screenId, "screenIdPair"));
    return true;
}

void FlowLinkData::initConditionGroupList() {
    _inputConditionGroupList = makeConditionGroups(_inputConditionList);
}

// With the pair 5, 8, index 1 gives 8 and index 2 logs and gives -1; an empty pair gives -1 for
// every index.
int FlowLinkData::getScreenId(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _screenIdPair.size()) {
        engine::Log::warning("%s %d has no screen id at index %d (it holds %zu)", OWNER, getId(), index,
                             _screenIdPair.size());
        return -1;
    }
    return _screenIdPair[static_cast<size_t>(index)];
}

}  // namespace zerv::data
