#pragma once

#include <rapidjson/fwd.h>

#include <js/TypeDecls.h>

#include "data/ObjectActionLinkConditionData.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// The link condition that holds when a wall lies just ahead of the object on the given sides.
class ObjectActionLinkConditionWallAheadData : public ObjectActionLinkConditionData {
public:
    static constexpr EnumObjActionLinkConditionType TYPE = EnumObjActionLinkConditionType::WallAhead;

    static engine::RefPtr<ObjectActionLinkConditionWallAheadData> create(const rapidjson::Value& json);
    static engine::RefPtr<ObjectActionLinkConditionWallAheadData> create(JSContext* cx,
                                                                         JS::HandleObject object);

    bool init(const rapidjson::Value& json) override;

    // The sides of the object that count: 1 up, 2 left, 4 right, 8 down.
    int getWallBit() const { return _wallBit; }
    void setWallBit(int wallBit) { _wallBit = wallBit; }
    // Only walls of tiles of the tile group tileGroup count.
    bool getUseTileGroup() const { return _useTileGroup; }
    void setUseTileGroup(bool useTileGroup) { _useTileGroup = useTileGroup; }
    // That tile group.
    int getTileGroup() const { return _tileGroup; }
    void setTileGroup(int tileGroup) { _tileGroup = tileGroup; }

private:
    ObjectActionLinkConditionWallAheadData() = default;
    bool init(JSContext* cx, JS::HandleObject object);

    int _wallBit = 0;
    bool _useTileGroup = false;
    int _tileGroup = 0;
};

}  // namespace zerv::data
