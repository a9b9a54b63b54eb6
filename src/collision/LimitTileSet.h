#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "collision/LimitTile.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"

namespace zerv {

class Camera;

namespace data {
class ObjectMoveRestrictionSettingData;
class SceneData;
}  // namespace data

// Four limit tiles around a rectangle of the scene (scene coordinates, y
// down): left, right, up and down, each one tile thick. A tile map's set
// walls in its scene's limit area; an object's sets come from its move
// restriction settings, follow the camera and are switched on and off by
// a switch.
class LimitTileSet {
public:
    using LimitTileList = std::vector<engine::RefPtr<LimitTile>>;

    static std::unique_ptr<LimitTileSet> create(int layerId, const engine::Rect& rect,
                                                const engine::Size& tileSize,
                                                const data::SceneData* sceneData);
    virtual ~LimitTileSet();

    // Places the tiles so that the rectangle keeps its place on the screen:
    // the rectangle given at creation is taken from the screen's top-left
    // corner. Nothing without a camera.
    void UpdatePosByCamera(const Camera* camera);
    // Places the tiles by the camera and appends, up to the first empty
    // entry, those meeting area (touching counts). Safe from several wall
    // workers at once: the placement runs under the set's lock and writes
    // only tiles whose place changes.
    void appendTilesMeeting(const Camera* camera, const engine::Rect& area, std::vector<Tile*>& tiles);
    // The value of the enabling switch (the owner's own switch or a common
    // one, by the setting data); true when there is no such switch. hasSwitch
    // (may be null) tells whether the switch exists.
    bool isSwitchEnable(bool* hasSwitch) const;

    // Left, right, up, down.
    const LimitTileList& getLimitTileList() const { return _limitTileList; }
    virtual const data::SceneData* getSceneData() const { return _sceneData; }
    virtual void setSceneData(const data::SceneData* sceneData) { _sceneData = sceneData; }
    virtual const data::ObjectMoveRestrictionSettingData* getSettingData() const { return _settingData; }
    virtual void setSettingData(const data::ObjectMoveRestrictionSettingData* settingData) {
        _settingData = settingData;
    }

protected:
    LimitTileSet() = default;

private:
    void placeByCamera(const Camera* camera);

    LimitTileList _limitTileList;
    std::mutex _placeMutex;
    const data::SceneData* _sceneData = nullptr;
    const data::ObjectMoveRestrictionSettingData* _settingData = nullptr;
};

}  // namespace zerv
