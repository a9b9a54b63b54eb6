#pragma once

#include <memory>
#include <vector>

#include "collision/LimitTile.h"
#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"

namespace zerv {

namespace data {
class ObjectMoveRestrictionSettingData;
class SceneData;
}  // namespace data

// Four limit tiles around a rectangle of the scene (scene coordinates, y
// down): left, right, up and down, each one tile thick.
//
// Not built yet: the set places its four tiles; following the camera and
// the enabling switch come with the tile maps.
class LimitTileSet {
public:
    using LimitTileList = std::vector<engine::RefPtr<LimitTile>>;

    static std::unique_ptr<LimitTileSet> create(int layerId, const engine::Rect& rect,
                                                const engine::Size& tileSize,
                                                const data::SceneData* sceneData);
    virtual ~LimitTileSet();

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
    LimitTileList _limitTileList;
    const data::SceneData* _sceneData = nullptr;
    const data::ObjectMoveRestrictionSettingData* _settingData = nullptr;
};

}  // namespace zerv
