/*
 * Loads the direction keys and the action entries of a display-direction setting from JSON, and
 * answers whether an action is among them. create() runs init() once to fill the table that
 * checkExistsActionInfo() later scans.
 */
#include "data/ObjectMoveDispDirectionSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectMoveDispDirectionSettingData> ObjectMoveDispDirectionSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectMoveDispDirectionSettingData> record(new ObjectMoveDispDirectionSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectMoveDispDirectionSettingData::init(const rapidjson::Value& json) {
    JsonReader in(json, "object move disp direction setting");
    // This one key stands for all four: without it the other three are not read either, and all
    // stay NO_KEY.
    if (in.has("upOperationKeyId")) {
        _upOperationKeyId = in.getInt(NumberKind::Id, "upOperationKeyId");
        _downOperationKeyId = in.getInt(NumberKind::Id, "downOperationKeyId");
        _leftOperationKeyId = in.getInt(NumberKind::Id, "leftOperationKeyId");
        _rightOperationKeyId = in.getInt(NumberKind::Id, "rightOperationKeyId");
    }
    _actionInfoList = FolderTree::readTable<ObjectActionInfoList>(in.getArray("actionInfoList"),
                                                                  "move display direction entry");
    return true;
}

bool ObjectMoveDispDirectionSettingData::checkExistsActionInfo(int actionId) const {
    for (const auto& entry : _actionInfoList) {
        const ObjectActionInfoList& info = *entry.second;
        // A disabled match does not end the search: with action 5 disabled in one entry and
        // enabled in a later one, the result is true.
        if (info.getActionId() == actionId && !info.getDisabled()) return true;
    }
    return false;
}

}  // namespace zerv::data
