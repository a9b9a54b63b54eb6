#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when the object chosen by lockingObjectId has locked on to the objects chosen
// by lockedObjectType, lockedObjectGroup and lockedObjectId.
class ObjectActionLinkConditionLockedData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::Locked;

    static engine::RefPtr<ObjectActionLinkConditionLockedData> create(const rapidjson::Value& json);
    // From a script object; "lockedObjectGroup" falls back to "lockedObjectTypeByType:" minus 1 when it is
    // undefined.
    static engine::RefPtr<ObjectActionLinkConditionLockedData> create(JSContext* cx, JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The locking object: -1 none, -2 this object itself, -3 every object but this one, a positive id every
    // instance of that object.
    int getLockingObjectId() const { return _lockingObjectId; }
    void setLockingObjectId(int lockingObjectId) { _lockingObjectId = lockingObjectId; }
    // How the locked objects are chosen: 0 by group, 1 by object.
    int getLockedObjectType() const { return _lockedObjectType; }
    void setLockedObjectType(int lockedObjectType) { _lockedObjectType = lockedObjectType; }
    // Their group; -1 any group.
    int getLockedObjectGroup() const { return _lockedObjectGroup; }
    void setLockedObjectGroup(int lockedObjectGroup) { _lockedObjectGroup = lockedObjectGroup; }
    // Their object, with the values of lockingObjectId.
    int getLockedObjectId() const { return _lockedObjectId; }
    void setLockedObjectId(int lockedObjectId) { _lockedObjectId = lockedObjectId; }

private:
    ObjectActionLinkConditionLockedData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _lockingObjectId = 0;
    int _lockedObjectType = 0;
    int _lockedObjectGroup = 0;
    int _lockedObjectId = 0;
};

}  // namespace zerv::data
