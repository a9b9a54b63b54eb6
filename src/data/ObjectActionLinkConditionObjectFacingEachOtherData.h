#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when the object and the chosen other objects face each other.
class ObjectActionLinkConditionObjectFacingEachOtherData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE =
        EnumObjActionLinkConditionType::ObjectFacingEachOther;

    static engine::RefPtr<ObjectActionLinkConditionObjectFacingEachOtherData> create(
        const rapidjson::Value& json);
    // From a script object; "objectGroup" falls back to "objectTypeByType:" minus 1 when it is undefined.
    static engine::RefPtr<ObjectActionLinkConditionObjectFacingEachOtherData> create(JSContext* cx,
                                                                                     JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // How the other objects are chosen: 0 by objectGroup, 1 by objectId.
    int getObjectType() const { return _objectType; }
    void setObjectType(int objectType) { _objectType = objectType; }
    // The group of the other objects when choosing by group; -1 any group.
    int getObjectGroup() const { return _objectGroup; }
    void setObjectGroup(int objectGroup) { _objectGroup = objectGroup; }
    // The other object when choosing by object: -1 none, -2 this object itself, -3 every object but this one,
    // a positive id every instance of that object.
    int getObjectId() const { return _objectId; }
    void setObjectId(int objectId) { _objectId = objectId; }

private:
    ObjectActionLinkConditionObjectFacingEachOtherData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _objectType = 0;
    int _objectGroup = 0;
    int _objectId = 0;
};

}  // namespace zerv::data
