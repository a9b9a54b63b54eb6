#pragma once

#include <rapidjson/fwd.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when no wall lies just ahead of the object on the given sides. Read from
// project files only.
class ObjectActionLinkConditionNoWallAheadData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::NoWallAhead;

    static engine::RefPtr<ObjectActionLinkConditionNoWallAheadData> create(const rapidjson::Value& json);

    bool init(const rapidjson::Value& json) override;

    // The sides of the object that count: 1 up, 2 left, 4 right, 8 down.
    int getWallBit() const { return _wallBit; }
    void setWallBit(int wallBit) { _wallBit = wallBit; }

private:
    ObjectActionLinkConditionNoWallAheadData() = default;

    int _wallBit = 0;
};

}  // namespace zerv::data
