#include "data/ObjectMoveDispDirectionSettingData.h"

#include "data/JsonReader.h"

namespace zerv::data {

engine::RefPtr<ObjectMoveDispDirectionSettingData> ObjectMoveDispDirectionSettingData::create(
    const rapidjson::Value& json) {
    engine::RefPtr<ObjectMoveDispDirectionSettingData> record(new ObjectMoveDispDirectionSettingData());
    return record->init(json) ? record : nullptr;
}

bool ObjectMoveDispDirectionSettingData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    if (in.has("upOperationKeyId")) {
        _upOperationKeyId = in.getInt("upOperationKeyId");
        _downOperationKeyId = in.getInt("downOperationKeyId");
        _leftOperationKeyId = in.getInt("leftOperationKeyId");
        _rightOperationKeyId = in.getInt("rightOperationKeyId");
    }
    _actionInfoList = FolderTree::readTable<ObjectActionInfoList>(in.getArray("actionInfoList"),
                                                                  "move display direction entry");
    return true;
}

bool ObjectMoveDispDirectionSettingData::checkExistsActionInfo(int actionId) const {
    for (const auto& entry : _actionInfoList) {
        const ObjectActionInfoList& info = *entry.second;
        if (info.getActionId() == actionId && !info.getDisabled()) return true;
    }
    return false;
}

}  // namespace zerv::data
