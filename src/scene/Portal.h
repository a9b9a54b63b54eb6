#pragma once

#include <vector>

#include "data/AreaSettingData.h"
#include "data/MoveSettingData.h"
#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace zerv {

class Object;

// One end (area A or B) of a portal placed on a scene layer. Objects that
// touch it are recorded, and when its move condition holds it hands them to
// the game manager, which carries them to the other end.
//
// Not built yet: an end keeps its portal id, which end it is, whether it
// may be entered, its layer id and its move setting; it records no object
// and update does nothing.
class Portal : public engine::Node {
public:
    using AreaSettingList = std::vector<engine::RefPtr<data::AreaSettingData>>;

    // End portalType (0 A, 1 B) of portal id; nameNumber counts the ends the
    // layer has made. areaSettings and movables hold both ends' entries.
    static engine::RefPtr<Portal> create(int id, int nameNumber, int portalType,
                                         const AreaSettingList& areaSettings,
                                         const std::vector<bool>& movables,
                                         data::MoveSettingData* moveSettingData, data::SceneData* sceneData);

    virtual int getId() const { return _id; }
    int getPortalType() const { return _portalType; }
    bool getIsMovable() const { return _isMovable; }
    // The layer id of this end (layer index + 1).
    int getSceneLayerId() const { return _sceneLayerId; }
    data::MoveSettingData* getMoveSettingData() const { return _moveSettingData.get(); }
    // The display directions (bits) in which an object that just came out
    // of this end may touch it again at once. Not built yet: 0 until set.
    int getRePortalDirectionBit() const { return _rePortalDirectionBit; }
    void setRePortalDirectionBit(int bits) { _rePortalDirectionBit = bits; }

    void update(float dt) override;
    // Offers an object that touched this end; true when the end takes it.
    // Not built yet: no end takes an object.
    virtual bool addTouchObject(Object* /*object*/) { return false; }

protected:
    Portal() = default;
    virtual bool init(int id, int nameNumber, int portalType, const AreaSettingList& areaSettings,
                      const std::vector<bool>& movables, data::MoveSettingData* moveSettingData,
                      data::SceneData* sceneData);

private:
    int _id = 0;
    int _portalType = 0;
    bool _isMovable = false;
    int _rePortalDirectionBit = 0;
    int _sceneLayerId = 0;
    engine::RefPtr<data::MoveSettingData> _moveSettingData;
};

}  // namespace zerv
