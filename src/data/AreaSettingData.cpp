#include "data/AreaSettingData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<AreaSettingData> AreaSettingData::create(const rapidjson::Value& json) {
    engine::RefPtr<AreaSettingData> record(new AreaSettingData());
    return record->init(json) ? record : nullptr;
}

bool AreaSettingData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "portal area");
    return in.read("sceneId", _sceneId) && in.read("layerIndex", _layerIndex) && in.read("x", _x) &&
           in.read("y", _y) && in.read("width", _width) && in.read("height", _height) &&
           in.read("keepHorzPosition", _keepHorzPosition) && in.read("keepVertPosition", _keepVertPosition) &&
           in.read("rePortalDirectionBit", _rePortalDirectionBit);
}

}  // namespace zerv::data
