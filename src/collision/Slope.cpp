#include "collision/Slope.h"

#include <algorithm>
#include <cmath>

#include "scene/Scene.h"

namespace zerv {

engine::RefPtr<Slope> Slope::create(data::OthersSlopeData* slopeData, int layerId,
                                    data::SceneData* sceneData) {
    if (!slopeData) return nullptr;
    engine::RefPtr<Slope> slope(new Slope());
    return slope->init(slopeData, layerId, sceneData) ? slope : nullptr;
}

bool Slope::init(data::OthersSlopeData* slopeData, int layerId, data::SceneData* sceneData) {
    if (!engine::Node::init()) return false;
    _slopeData = slopeData;
    _layerId = layerId;
    const engine::Vec2 start(static_cast<float>(slopeData->getStartX()),
                             static_cast<float>(slopeData->getStartY()));
    const engine::Vec2 end(static_cast<float>(slopeData->getEndX()),
                           static_cast<float>(slopeData->getEndY()));
    // A segment drawn right to left is kept left to right.
    const bool leftToRight = end.x >= start.x;
    _startPoint = leftToRight ? start : end;
    _endPoint = leftToRight ? end : start;
    const engine::Vec2 a = Scene::getPositionCocos2dFromScene(_startPoint, sceneData);
    const engine::Vec2 b = Scene::getPositionCocos2dFromScene(_endPoint, sceneData);
    _layerSpaceRect = engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    return true;
}

engine::Rect Slope::convertToLayerSpaceRect() const {
    return _layerSpaceRect;
}

void Slope::checkConnect(const SlopeList&) {}

}  // namespace zerv
