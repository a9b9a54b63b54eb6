/*
 * Sets up a bare sprite as a wall tile of a given size and decides which objects it stops.
 */
#include "collision/LimitTile.h"

#include "data/ObjectData.h"
#include "object/Object.h"

namespace zerv {

engine::RefPtr<LimitTile> LimitTile::create(int layerId, const engine::Size& size) {
    engine::RefPtr<LimitTile> tile(new LimitTile());
    return tile->init(layerId, size) ? tile : nullptr;
}

bool LimitTile::init(int layerId, const engine::Size& size) {
    if (!engine::Sprite::init()) return false;
    setLayerId(layerId);
    setType(EnumType::Limit);
    setAnchorPoint(engine::Vec2::ZERO);
    setContentSize(size);
    return true;
}

bool LimitTile::isNeedCheck(const Object* obj) const {
    // An owner settles the question alone, so a null obj gives false here too. Without an owner,
    // an object lacking its data is not stopped.
    if (_object) return obj == _object;
    if (!obj) return false;
    const data::ObjectData* definition = obj->getObjectData();
    return definition && static_cast<int>(definition->getGroup()) == 0;
}

}  // namespace zerv
