/*
 * Reads one direction's settings of a portal from JSON. The base class reads its scene-change part
 * first, then init reads the members of this class group by group, with each list read between the
 * groups of required members. A missing required member ends the reading at once, and create then
 * returns null and drops the partly filled record.
 */
#include "data/MoveSettingData.h"

#include <string>

#include "data/RecordList.h"
#include "data/RequiredMemberReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

namespace {
// Ends in "portal" because the id is put after it: with id 7 the reader's name for the record is
// "portal move setting of portal 7".
constexpr const char* OWNER = "portal move setting of portal";
}

engine::RefPtr<MoveSettingData> MoveSettingData::create(const rapidjson::Value& json, int id, int abId) {
    engine::RefPtr<MoveSettingData> record(new MoveSettingData());
    return record->init(json, id, abId) ? record : nullptr;
}

bool MoveSettingData::init(const rapidjson::Value& json, int id, int abId) {
    if (!BaseSceneChangeEffectData::init(json, id, OWNER)) return false;
    _abId = abId;
    // Held in a named local so that the pointer from c_str() stays valid for as long as the reader
    // is used.
    const std::string kind = engine::Log::format("%s %d", OWNER, id);
    const RequiredMemberReader in(json, kind.c_str());
    const JsonReader& members = in.reader();

    // The && chain stops at the first read that fails, so later members of the group are not
    // tried.
    if (!(in.read(NumberKind::Selector, "preMoveConditionType", _preMoveConditionType) &&
          in.read(NumberKind::Duration300, "preMoveConditionDuration300", _preMoveConditionDuration300) &&
          in.read("preMoveSwitchVariableCondition", _preMoveSwitchVariableCondition)))
        return false;
    // Lists go through the plain JsonReader and stand outside the required checks: their result
    // does not decide whether init succeeds.
    _preMoveSwitchVariableConditionList = readRecordList<SwitchVariableConditionData>(
        members.getArray("preMoveSwitchVariableConditionList"), OWNER, id, "switch/variable condition");

    if (!(in.read("preMoveInvalidateTouchedPlayer", _preMoveInvalidateTouchedPlayer) &&
          in.read("preMoveKeepDisplay", _preMoveKeepDisplay) &&
          in.read("preMoveChangeSwitchVariable", _preMoveChangeSwitchVariable)))
        return false;
    _preMoveSwitchVariableAssignList = readRecordList<SwitchVariableAssignData>(
        members.getArray("preMoveSwitchVariableAssignList"), OWNER, id, "switch/variable assignment");

    if (!(in.read("preMoveKeyInput", _preMoveKeyInput) &&
          in.read(NumberKind::Id, "preMoveOperationKeyId", _preMoveOperationKeyId) &&
          in.read("preMoveTouchedSwitchVariableCondition", _preMoveTouchedSwitchVariableCondition)))
        return false;
    _preMoveTouchedSwitchVariableConditionList = readRecordList<SwitchVariableConditionData>(
        members.getArray("preMoveTouchedSwitchVariableConditionList"), OWNER, id, "touch condition");

    // The one member a setting may lack: absent reads as false.
    in.readOptional("postMoveOnlyTransportPlayersTouching", _postMoveOnlyTransportPlayersTouching);
    // These last two reads are the result of init, so a failure here still refuses the whole
    // setting.
    return in.read("postMoveShowPlayersInTouchedOrder", _postMoveShowPlayersInTouchedOrder) &&
           in.read(NumberKind::Duration300, "postMoveShowDuration300", _postMoveShowDuration300);
}

}  // namespace zerv::data
