#include "collision/LimitTile.h"

namespace zerv {

engine::RefPtr<LimitTile> LimitTile::create(int layerId, const engine::Size& size) {
    engine::RefPtr<LimitTile> tile(new LimitTile());
    return tile->init(layerId, size) ? tile : nullptr;
}

bool LimitTile::init(int layerId, const engine::Size& size) {
    if (!engine::Node::init()) return false;
    _layerId = layerId;
    setAnchorPoint(engine::Vec2::ZERO);
    setContentSize(size);
    return true;
}

}  // namespace zerv
