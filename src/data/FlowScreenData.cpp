/*
 * Builds a transition flow screen from JSON; the && chain in init stops at the first failed read,
 * and create then returns null instead of a partly filled record.
 */
#include "data/FlowScreenData.h"

#include "data/RequiredMemberReader.h"

namespace zerv::data {

engine::RefPtr<FlowScreenData> FlowScreenData::create(const rapidjson::Value& json) {
    engine::RefPtr<FlowScreenData> record(new FlowScreenData());
    return record->init(json) ? record : nullptr;
}

bool FlowScreenData::init(const rapidjson::Value& json) {
    const RequiredMemberReader in(json, "transition flow screen");
    return in.read(NumberKind::Id, "id", _id) && in.read("scene", _scene) && in.read(NumberKind::Id, "sceneMenuId", _sceneMenuId);
}

}  // namespace zerv::data
