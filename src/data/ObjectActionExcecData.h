#pragma once

#include <rapidjson/fwd.h>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// A request that instances of an object run one of their actions, held by
// the scene-change settings: the object's own action actionId when actionBox
// is set, else its common action commonActionId. The instances follow the
// qualifier form of SwitchVariableConditionData.
class ObjectActionExcecData : public engine::Ref {
public:
    // Null (with a warning) when any member is missing.
    static engine::RefPtr<ObjectActionExcecData> create(const rapidjson::Value& json);

    bool getActionBox() const { return _actionBox; }
    void setActionBox(bool actionBox) { _actionBox = actionBox; }
    int getActionId() const { return _actionId; }
    void setActionId(int id) { _actionId = id; }
    int getCommonActionId() const { return _commonActionId; }
    void setCommonActionId(int id) { _commonActionId = id; }
    int getObjectId() const { return _objectId; }
    void setObjectId(int id) { _objectId = id; }
    int getQualifierId() const { return _qualifierId; }
    void setQualifierId(int id) { _qualifierId = id; }

private:
    ObjectActionExcecData() = default;
    bool init(const rapidjson::Value& json);

    bool _actionBox = false;
    int _actionId = 0;
    int _commonActionId = 0;
    int _objectId = 0;
    int _qualifierId = 0;
};

}  // namespace zerv::data
