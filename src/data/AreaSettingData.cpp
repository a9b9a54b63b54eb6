/*
 * Loads one portal area from JSON, where every member is required: the reads are chained with &&,
 * so the first one that fails ends the load.
 */
#include "data/AreaSettingData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<AreaSettingData> AreaSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<AreaSettingData> record(new AreaSettingData());
    return record->init(json) ? record : nullptr;
}

bool AreaSettingData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "portal area");
    // Fields after the failed read keep their defaults, but no caller sees such a half-filled
    // record, as create drops it and returns null.
    return in.read(NumberKind::Id, "sceneId", _sceneId) && in.read(NumberKind::Selector, "layerIndex", _layerIndex) && in.read(NumberKind::Coordinate, "x", _x) &&
           in.read(NumberKind::Coordinate, "y", _y) && in.read(NumberKind::Extent, "width", _width) && in.read(NumberKind::Extent, "height", _height) &&
           in.read("keepHorzPosition", _keepHorzPosition) && in.read("keepVertPosition", _keepVertPosition) &&
           in.read(NumberKind::Bits, "rePortalDirectionBit", _rePortalDirectionBit);
}

}  // namespace zerv::data
