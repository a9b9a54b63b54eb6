#pragma once

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv::data {

// Where and how an object was placed, so that the scene can make it appear
// again. Not read from the project file: the game object fills it in when it
// is placed.
class ObjectReappearData : public engine::Ref {
public:
    // sceneId, objectId, initialActionId, the course ids and sceneLayerId
    // -1; scale (1, 1); everything else 0 or false.
    static engine::RefPtr<ObjectReappearData> create();

    int getSceneId() const { return _sceneId; }
    void setSceneId(int id) { _sceneId = id; }
    // The placed object's id in that scene.
    uint32_t getScenePartsId() const { return _scenePartsId; }
    void setScenePartsId(uint32_t id) { _scenePartsId = id; }
    int getSceneLayerId() const { return _sceneLayerId; }
    void setSceneLayerId(int id) { _sceneLayerId = id; }
    // The object definition.
    int getObjectId() const { return _objectId; }
    void setObjectId(int id) { _objectId = id; }
    int getInitialActionId() const { return _initialActionId; }
    void setInitialActionId(int id) { _initialActionId = id; }
    const engine::Vec2& getInitialPosition() const { return _initialPosition; }
    void setInitialPosition(const engine::Vec2& position) { _initialPosition = position; }
    const engine::Vec2& getInitialScale() const { return _initialScale; }
    void setInitialScale(const engine::Vec2& scale) { _initialScale = scale; }
    float getInitialRotation() const { return _initialRotation; }
    void setInitialRotation(float rotation) { _initialRotation = rotation; }
    int getInitialMoveDirectionId() const { return _initialMoveDirectionId; }
    void setInitialMoveDirectionId(int id) { _initialMoveDirectionId = id; }
    // The object is to reappear.
    bool getReappearFlag() const { return _reappearFlag; }
    void setReappearFlag(bool reappear) { _reappearFlag = reappear; }
    // The course the object starts on, and the point of that course.
    int getInitialCourseId() const { return _initialCourseId; }
    void setInitialCourseId(int id) { _initialCourseId = id; }
    int getInitialCoursePointId() const { return _initialCoursePointId; }
    void setInitialCoursePointId(int id) { _initialCoursePointId = id; }

private:
    ObjectReappearData() = default;

    int _sceneId = -1;
    uint32_t _scenePartsId = 0;
    int _sceneLayerId = -1;
    int _objectId = -1;
    int _initialActionId = -1;
    engine::Vec2 _initialPosition{0.0f, 0.0f};
    engine::Vec2 _initialScale{1.0f, 1.0f};
    float _initialRotation = 0.0f;
    int _initialMoveDirectionId = 0;
    bool _reappearFlag = false;
    int _initialCourseId = -1;
    int _initialCoursePointId = -1;
};

}  // namespace zerv::data
