#include "collision/LimitTileSet.h"

#include "scene/Scene.h"

namespace zerv {

std::unique_ptr<LimitTileSet> LimitTileSet::create(int layerId, const engine::Rect& rect,
                                                   const engine::Size& tileSize,
                                                   const data::SceneData* sceneData) {
    std::unique_ptr<LimitTileSet> set(new LimitTileSet());
    const float x = rect.origin.x;
    const float y = rect.origin.y;
    const float w = rect.size.width;
    const float h = rect.size.height;
    struct Side {
        const char* name;
        engine::Vec2 corner;  // lower-left, scene coordinates
        engine::Size size;
    };
    const Side sides[] = {
        {"limitTileLeft", {x - tileSize.width, y + h}, {tileSize.width, h}},
        {"limitTileRight", {x + w, y + h}, {tileSize.width, h}},
        {"limitTileUp", {x, y}, {w, tileSize.height}},
        {"limitTileDown", {x, y + h + tileSize.height}, {w, tileSize.height}},
    };
    for (const Side& side : sides) {
        engine::RefPtr<LimitTile> tile = LimitTile::create(layerId, side.size);
        if (!tile) continue;
        const engine::Vec2 corner = Scene::getPositionCocos2dFromScene(side.corner, sceneData);
        tile->setInitPos(corner);
        tile->setPosition(corner);
        tile->setName(side.name);
        set->_limitTileList.push_back(tile);
    }
    set->_sceneData = sceneData;
    return set;
}

LimitTileSet::~LimitTileSet() = default;

}  // namespace zerv
