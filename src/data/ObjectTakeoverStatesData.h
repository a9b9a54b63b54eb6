#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Object;

namespace data {
class PlayObjectData;
}

// The state of one placed object carried into the next scene or restored
// from a save: where it was placed, its action and shown direction, its
// position, scale and display direction, and its play state (shared with
// the object, not copied).
class ObjectTakeoverStatesData : public engine::Ref {
public:
    // The state of a live object; null for an object that no scene part
    // placed (made at run time).
    static engine::RefPtr<ObjectTakeoverStatesData> create(const Object* object);
    // A record holding only that play state (null without one); the creator
    // sets the rest from the save. Scene, layer and object ids start at -1
    // (the object id at the play state's id), the display direction at 0.
    static engine::RefPtr<ObjectTakeoverStatesData> create(data::PlayObjectData* playObjectData);

    ~ObjectTakeoverStatesData() override;

    int getSceneId() const { return _sceneId; }
    void setSceneId(int id) { _sceneId = id; }
    int getSceneLayerId() const { return _sceneLayerId; }
    void setSceneLayerId(int id) { _sceneLayerId = id; }
    uint32_t getScenePartsId() const { return _scenePartsId; }
    void setScenePartsId(uint32_t id) { _scenePartsId = id; }
    int getObjectId() const { return _objectId; }
    void setObjectId(int id) { _objectId = id; }
    int getActionNo() const { return _actionNo; }
    void setActionNo(int actionNo) { _actionNo = actionNo; }
    int getDirectionNo() const { return _directionNo; }
    void setDirectionNo(int directionNo) { _directionNo = directionNo; }
    const engine::Vec2& getPosition() const { return _position; }
    void setPosition(const engine::Vec2& position) { _position = position; }
    const engine::Vec2& getScale() const { return _scale; }
    void setScale(const engine::Vec2& scale) { _scale = scale; }
    int getDispDirection() const { return _dispDirection; }
    void setDispDirection(int direction) { _dispDirection = direction; }
    data::PlayObjectData* getPlayObjectData() const { return _playObjectData.get(); }
    void setPlayObjectData(data::PlayObjectData* playObjectData);
    int getTakeOverAnimMotionId() const { return _takeOverAnimMotionId; }
    void setTakeOverAnimMotionId(int id) { _takeOverAnimMotionId = id; }

private:
    ObjectTakeoverStatesData();
    bool init(const Object* object);
    bool init(data::PlayObjectData* playObjectData);

    int _sceneId = -1;
    int _sceneLayerId = -1;
    uint32_t _scenePartsId = UINT32_MAX;
    int _objectId = -1;
    int _actionNo = -1;
    int _directionNo = -1;
    engine::Vec2 _position;
    engine::Vec2 _scale;
    int _dispDirection = 0;
    engine::RefPtr<data::PlayObjectData> _playObjectData;
    int _takeOverAnimMotionId = -1;
};

}  // namespace zerv
