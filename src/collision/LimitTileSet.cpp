/*
 * Builds four wall tiles around a scene rectangle, moves them with the camera and tells whether
 * they are in force. create stores each tile's starting place, and placeByCamera works from that
 * place each time, so shifts do not add up. Both public placing methods take _placeMutex first;
 * isSwitchEnable takes no lock and reads the owner from the first tile.
 */
#include "collision/LimitTileSet.h"

#include "app/GameManager.h"
#include "data/ObjectMoveRestrictionSettingData.h"
#include "data/PlayData.h"
#include "data/PlayObjectData.h"
#include "data/PlaySwitchData.h"
#include "object/Object.h"
#include "scene/Camera.h"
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
    // Scene y grows downwards, so a lower-left corner has the larger y. For a rect at (100, 50) of
    // 200 by 80 and 16 by 16 tiles, the left wall starts at (84, 130), the upper at (100, 50) and
    // the lower at (100, 146).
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
        // The base for later placement; setPosition alone would be overwritten by the next camera
        // update.
        tile->setInitPos(corner);
        tile->setPosition(corner);
        tile->setName(side.name);
        set->_limitTileList.push_back(tile);
    }
    set->_sceneData = sceneData;
    return set;
}

LimitTileSet::~LimitTileSet() = default;

void LimitTileSet::UpdatePosByCamera(const Camera* camera) {
    const std::lock_guard<std::mutex> lock(_placeMutex);
    placeByCamera(camera);
}

void LimitTileSet::appendTilesMeeting(const Camera* camera, const engine::Rect& area, std::vector<Tile*>& tiles) {
    const std::lock_guard<std::mutex> lock(_placeMutex);
    // Placing and testing share one lock, so another worker's camera cannot move the tiles in
    // between.
    placeByCamera(camera);
    for (const engine::RefPtr<LimitTile>& tile : _limitTileList) {
        if (!tile) break;
        // The pointers handed out are not retained; the set must outlive their use.
        if (tile->convertToLayerSpaceRect().intersectsRect(area)) tiles.push_back(tile.get());
    }
}

// Takes no lock itself: callers must already hold _placeMutex, which is not recursive and would
// not bear a second lock.
void LimitTileSet::placeByCamera(const Camera* camera) {
    if (!camera) return;
    const engine::Size& screen = camera->getScreenSize();
    const engine::Vec2 halfScreen =
        Scene::getPositionCocos2dFromScene(engine::Vec2(screen.width / 2, screen.height / 2), _sceneData);
    // The offset is zero while the camera stands at the middle of the screen area at the scene's
    // origin; the tiles then sit at their starting places.
    const engine::Vec2 offset = camera->getPosition2() - halfScreen;
    for (const engine::RefPtr<LimitTile>& tile : _limitTileList) {
        // Unchanged places are not written again: other workers may be
        // reading them.
        const engine::Vec2 place = tile->getInitPos() + offset;
        if (tile->getPosition() != place) tile->setPosition(place);
    }
}

bool LimitTileSet::isSwitchEnable(bool* hasSwitch) const {
    // An empty set is never in force, and hasSwitch is left unwritten, so callers should set it
    // beforehand.
    if (_limitTileList.empty()) return false;
    const data::PlaySwitchData* found = nullptr;
    if (_settingData && _settingData->getObjectSwitch()) {
        // The setting asks for the owner's own switch; without an owner or its play data none is
        // found, and the set counts as enabled.
        const Object* owner = _limitTileList.front()->getObject();
        const data::PlayObjectData* play = owner ? owner->getPlayObjectData() : nullptr;
        found = play ? play->getSwitchData(_settingData->getObjectSwitchId()) : nullptr;
    } else if (_settingData && GameManager::hasInstance()) {
        const data::PlayData* play = GameManager::getInstance()->getPlayData();
        found = play ? play->getCommonSwitchData(_settingData->getSystemSwitchId()) : nullptr;
    }
    if (hasSwitch) *hasSwitch = found != nullptr;
    return found ? found->getValue() : true;
}

}  // namespace zerv
