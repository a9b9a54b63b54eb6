/*
 * Loads the settings for the effects, music, sounds and follow-up actions around a scene change.
 * init reads the plain members first, then two lists with a flag between them. A failed read of a
 * plain member or of that flag makes init return false, and create then returns null.
 */
#include "data/BaseSceneChangeEffectData.h"

#include <string>

#include "data/RecordList.h"
#include "data/RequiredMemberReader.h"
#include "engine/base/Log.h"

namespace zerv::data {

engine::RefPtr<BaseSceneChangeEffectData> BaseSceneChangeEffectData::create(const rapidjson::Value& json,
                                                                            int id) {
    engine::RefPtr<BaseSceneChangeEffectData> record(new BaseSceneChangeEffectData());
    return record->init(json, id) ? record : nullptr;
}

bool BaseSceneChangeEffectData::init(const rapidjson::Value& json, int id, const char* owner) {
    // The id comes from the caller, not from the JSON object.
    _id = id;
    // Held in a named string so that the text behind c_str() stays alive as long as the reader.
    // Owner and id are joined, as in "owner 3".
    const std::string kind = engine::Log::format("%s %d", owner, id);
    const RequiredMemberReader in(json, kind.c_str());
    // The post-move reads change type, timing, then fade-out: the order of
    // the file's definition, unlike the pre-move.
    const bool complete =
        in.read(NumberKind::Selector, "preMoveEffect", _preMoveEffect) &&
        in.read(NumberKind::Duration300, "preMoveDuration300", _preMoveDuration300) &&
        in.read(NumberKind::Selector, "preMoveBgmChangeType", _preMoveBgmChangeType) &&
        in.read("preMoveBgmFadeout", _preMoveBgmFadeout) && in.read(NumberKind::Id, "preMoveBgmId", _preMoveBgmId) &&
        in.read("preMoveBgmLoop", _preMoveBgmLoop) &&
        in.read(NumberKind::Selector, "preMoveBgmChangeTiming", _preMoveBgmChangeTiming) &&
        in.read("preMovePlaySe", _preMovePlaySe) && in.read(NumberKind::Id, "preMoveSeId", _preMoveSeId) &&
        in.read(NumberKind::Selector, "postMoveEffect", _postMoveEffect) &&
        in.read(NumberKind::Duration300, "postMoveDuration300", _postMoveDuration300) &&
        in.read(NumberKind::Selector, "postMoveBgmChangeType", _postMoveBgmChangeType) &&
        in.read(NumberKind::Selector, "postMoveBgmChangeTiming", _postMoveBgmChangeTiming) &&
        in.read("postMoveBgmFadeout", _postMoveBgmFadeout) && in.read(NumberKind::Id, "postMoveBgmId", _postMoveBgmId) &&
        in.read("postMoveBgmLoop", _postMoveBgmLoop) && in.read("postMovePlaySe", _postMovePlaySe) &&
        in.read(NumberKind::Id, "postMoveSeId", _postMoveSeId) &&
        in.read("postMoveChangeSwitchVariable", _postMoveChangeSwitchVariable);
    // Stops before any list is built for a record that will be dropped.
    if (!complete) return false;
    // The list result is not tested, so unlike the plain members it cannot make init fail from
    // here.
    _postMoveSwitchVariableAssignList = readRecordList<SwitchVariableAssignData>(
        in.reader().getArray("postMoveSwitchVariableAssignList"), owner, id, "switch/variable assignment");
    // Read apart from the chain above, so a failure here comes after the assignment list has been
    // filled; that list goes away with the record.
    if (!in.read("postMoveExecuteObjectAction", _postMoveExecuteObjectAction)) return false;
    _postMoveObjectActionList = readRecordList<ObjectActionExcecData>(
        in.reader().getArray("postMoveObjectActionList"), owner, id, "action call");
    return true;
}

}  // namespace zerv::data
