#pragma once

#include <rapidjson/fwd.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when the object touches the wall areas of none of the chosen other objects on
// the given sides. Read from project files only.
class ObjectActionLinkConditionNoObjectWallTouchedData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE =
        EnumObjActionLinkConditionType::NoObjectWallTouched;

    static engine::RefPtr<ObjectActionLinkConditionNoObjectWallTouchedData> create(
        const rapidjson::Value& json);

    bool init(const rapidjson::Value& json) override;

    // The sides of the object that count: 1 up, 2 left, 4 right, 8 down.
    int getWallBit() const { return _wallBit; }
    void setWallBit(int wallBit) { _wallBit = wallBit; }
    // How the other objects are chosen: 0 by objectGroup, 1 by objectId.
    int getObjectType() const { return _objectType; }
    void setObjectType(int objectType) { _objectType = objectType; }
    // Where the other kinds keep objectGroup, this one keeps the file's "objectTypeByType" unchanged.
    int getObjectTypeByType() const { return _objectTypeByType; }
    void setObjectTypeByType(int objectTypeByType) { _objectTypeByType = objectTypeByType; }
    // The other object when choosing by object: -1 none, -2 this object itself, -3 every object but this one,
    // a positive id every instance of that object.
    int getObjectId() const { return _objectId; }
    void setObjectId(int objectId) { _objectId = objectId; }

private:
    ObjectActionLinkConditionNoObjectWallTouchedData() = default;

    int _wallBit = 0;
    int _objectType = 0;
    int _objectTypeByType = 0;
    int _objectId = 0;
};

}  // namespace zerv::data
