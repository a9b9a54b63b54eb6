#include "collision/Slope.h"

namespace zerv {

engine::RefPtr<Slope> Slope::create(data::OthersSlopeData* slopeData, int layerId,
                                    data::SceneData* sceneData) {
    if (!slopeData) return nullptr;
    engine::RefPtr<Slope> slope(new Slope());
    return slope->init(slopeData, layerId, sceneData) ? slope : nullptr;
}

bool Slope::init(data::OthersSlopeData* slopeData, int layerId, data::SceneData* /*sceneData*/) {
    if (!engine::Node::init()) return false;
    _slopeData = slopeData;
    _layerId = layerId;
    return true;
}

void Slope::checkConnect(const SlopeList&) {}

}  // namespace zerv
