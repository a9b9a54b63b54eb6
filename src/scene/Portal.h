#pragma once

#include <vector>

#include "data/AreaSettingData.h"
#include "data/MoveSettingData.h"
#include "data/SceneData.h"
#include "data/SwitchVariableConditionData.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Node.h"

namespace zerv {

class Object;
class PortalTouchedData;

// One end (area A or B) of a portal placed on a scene layer. Player objects
// that touch it are recorded; when the end's move condition holds it hands
// them and its move settings to the game manager, whose scene change
// carries them to the other end.
class Portal : public engine::Node {
public:
    using AreaSettingList = std::vector<engine::RefPtr<data::AreaSettingData>>;
    using TouchedDataList = std::vector<engine::RefPtr<PortalTouchedData>>;
    using ConditionList = std::vector<engine::RefPtr<data::SwitchVariableConditionData>>;

    // End portalType (0 A, 1 B) of portal id; nameNumber counts the ends the
    // layer has made. areaSettings and movables hold both ends' entries;
    // sceneData is the scene this end lies in.
    static engine::RefPtr<Portal> create(int id, int nameNumber, int portalType,
                                         const AreaSettingList& areaSettings,
                                         const std::vector<bool>& movables,
                                         data::MoveSettingData* moveSettingData, data::SceneData* sceneData);
    ~Portal() override;

    virtual int getId() const { return _id; }
    int getPortalType() const { return _portalType; }
    void setPortalType(int type) { _portalType = type; }
    bool getIsMovable() const { return _isMovable; }
    void setIsMovable(bool movable) { _isMovable = movable; }
    bool getKeepHorzPosition() const { return _keepHorzPosition; }
    void setKeepHorzPosition(bool keep) { _keepHorzPosition = keep; }
    bool getKeepVertPosition() const { return _keepVertPosition; }
    void setKeepVertPosition(bool keep) { _keepVertPosition = keep; }
    // The layer id of this end (layer index + 1).
    int getSceneLayerId() const { return _sceneLayerId; }
    void setSceneLayerId(int id) { _sceneLayerId = id; }
    bool getIsSameScene() const { return _isSameScene; }
    void setIsSameScene(bool same) { _isSameScene = same; }
    // The other end's scene; -1 when the other end is not placed.
    int getMoveToSceneId() const { return _moveToSceneId; }
    void setMoveToSceneId(int id) { _moveToSceneId = id; }
    int getMoveToSceneLayerId() const { return _moveToSceneLayerId; }
    void setMoveToSceneLayerId(int id) { _moveToSceneLayerId = id; }
    // Top-left corner of the other end, scene coordinates.
    const engine::Vec2& getMoveToPortalPosition() const { return _moveToPortalPosition; }
    void setMoveToPortalPosition(const engine::Vec2& position) { _moveToPortalPosition = position; }
    const engine::Size& getMoveToPortalSize() const { return _moveToPortalSize; }
    void setMoveToPortalSize(const engine::Size& size) { _moveToPortalSize = size; }
    data::MoveSettingData* getMoveSettingData() const { return _moveSettingData.get(); }
    void setMoveSettingData(data::MoveSettingData* moveSettingData) { _moveSettingData = moveSettingData; }
    // The objects waiting to be carried, in touch order.
    const TouchedDataList& getTouchedObjectIdList() const { return _touchedObjectIdList; }
    void setTouchedObjectIdList(TouchedDataList list);
    // The display directions (bits) in which an object that just came out
    // of this end may touch it again at once.
    int getRePortalDirectionBit() const { return _rePortalDirectionBit; }
    void setRePortalDirectionBit(int bits) { _rePortalDirectionBit = bits; }

    // Per frame, from the layer: counts the activation delay and, once the
    // move is due, hands it to the game manager.
    void update(float dt) override;
    // Offers an object that touched this end; true when the end takes it.
    virtual bool addTouchObject(Object* object);

protected:
    Portal() = default;
    virtual bool init(int id, int nameNumber, int portalType, const AreaSettingList& areaSettings,
                      const std::vector<bool>& movables, data::MoveSettingData* moveSettingData,
                      data::SceneData* sceneData);

private:
    void reset();
    // Whether every condition of the list holds (an empty list holds).
    bool checkSwichAndVariablesCondision(const ConditionList& conditions) const;
    // Records object, which stands at position (scene coordinates).
    void createTouchedData(Object* object, const engine::Vec2& position);
    // Whether object may be carried at all: player group, operatable, no
    // parent.
    static bool isCandidate(const Object* object);
    bool isRecorded(const Object* object) const;
    // The number of candidates on the current scene's layers of kind.
    static int countCandidates(int layerKind);
    void recordOtherCandidates(const Object* toucher, const engine::Vec2& position);
    bool checkKeyInput() const;
    void handOver();
    // Puts the records in player order when the move settings ask for it.
    void orderByPlayer();
    engine::Vec2 toScene(const engine::Vec2& position) const;

    int _id = 0;
    int _portalType = 0;
    bool _isMovable = false;
    bool _keepHorzPosition = false;
    bool _keepVertPosition = false;
    int _sceneLayerId = 0;
    bool _isSameScene = false;
    int _moveToSceneId = -1;
    int _moveToSceneLayerId = 0;
    engine::Vec2 _moveToPortalPosition;
    engine::Size _moveToPortalSize;
    engine::RefPtr<data::MoveSettingData> _moveSettingData;
    TouchedDataList _touchedObjectIdList;
    int _rePortalDirectionBit = 0;
    float _elapsedTime = 0.0f;
    bool _activated = false;
    bool _moving = false;
    // The scene this end lies in, for its coordinate conversions.
    engine::RefPtr<data::SceneData> _sceneData;
    // An end without a partner says so once, not at every touch.
    bool _unplacedPartnerLogged = false;
};

}  // namespace zerv
