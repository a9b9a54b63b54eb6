#pragma once

#include <rapidjson/fwd.h>

#include <utility>

#include "data/FolderTree.h"
#include "data/ObjectActionInfoList.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// Moving in the display direction: the operation keys of the four directions
// and the actions in which the object's motion follows its display direction
// rather than its movement.
class ObjectMoveDispDirectionSettingData : public engine::Ref {
public:
    // A key id the file does not give: no key.
    static constexpr int NO_KEY = -1;

    // The four key ids are read only when "upOperationKeyId" is present.
    static engine::RefPtr<ObjectMoveDispDirectionSettingData> create(const rapidjson::Value& json);

    // Operation keys for the four directions.
    int getUpOperationKeyId() const { return _upOperationKeyId; }
    void setUpOperationKeyId(int id) { _upOperationKeyId = id; }
    int getDownOperationKeyId() const { return _downOperationKeyId; }
    void setDownOperationKeyId(int id) { _downOperationKeyId = id; }
    int getLeftOperationKeyId() const { return _leftOperationKeyId; }
    void setLeftOperationKeyId(int id) { _leftOperationKeyId = id; }
    int getRightOperationKeyId() const { return _rightOperationKeyId; }
    void setRightOperationKeyId(int id) { _rightOperationKeyId = id; }
    // The action entries by entry id, in file order.
    const IdTable<ObjectActionInfoList>& getActionInfoList() const { return _actionInfoList; }
    void setActionInfoList(IdTable<ObjectActionInfoList> list) { _actionInfoList = std::move(list); }

    // Whether an enabled entry names the action: the first entry in order
    // with that action id that is not disabled.
    bool checkExistsActionInfo(int actionId) const;

private:
    ObjectMoveDispDirectionSettingData() = default;
    bool init(const rapidjson::Value& json);

    int _upOperationKeyId = NO_KEY;
    int _downOperationKeyId = NO_KEY;
    int _leftOperationKeyId = NO_KEY;
    int _rightOperationKeyId = NO_KEY;
    IdTable<ObjectActionInfoList> _actionInfoList;
};

}  // namespace zerv::data
