#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when an instance of object objectId is in action actionId, or in any other
// action with otherActions.
class ObjectActionLinkConditionObjectActionChangedData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE =
        EnumObjActionLinkConditionType::ObjectActionChanged;

    static engine::RefPtr<ObjectActionLinkConditionObjectActionChangedData> create(
        const rapidjson::Value& json);
    static engine::RefPtr<ObjectActionLinkConditionObjectActionChangedData> create(JSContext* cx,
                                                                                   JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The object tested: -1 none, -2 this object itself, -3 every object but this one, a positive id every
    // instance of that object.
    int getObjectId() const { return _objectId; }
    void setObjectId(int objectId) { _objectId = objectId; }
    // The action.
    int getActionId() const { return _actionId; }
    void setActionId(int actionId) { _actionId = actionId; }
    // Any action but actionId passes instead.
    bool getOtherActions() const { return _otherActions; }
    void setOtherActions(bool otherActions) { _otherActions = otherActions; }

private:
    ObjectActionLinkConditionObjectActionChangedData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _objectId = 0;
    int _actionId = 0;
    bool _otherActions = false;
};

}  // namespace zerv::data
