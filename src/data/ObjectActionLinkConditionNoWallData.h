#pragma once

#include <rapidjson/fwd.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when the object touches no wall on the given sides. Read from project files
// only.
class ObjectActionLinkConditionNoWallData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::NoWall;

    static engine::RefPtr<ObjectActionLinkConditionNoWallData> create(const rapidjson::Value& json);

    bool init(const rapidjson::Value& json) override;

    // The sides of the object that count: 1 up, 2 left, 4 right, 8 down.
    int getWallBit() const { return _wallBit; }
    void setWallBit(int wallBit) { _wallBit = wallBit; }

private:
    ObjectActionLinkConditionNoWallData() = default;

    int _wallBit = 0;
};

}  // namespace zerv::data
