#pragma once

#include "data/OthersCameraData.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "object/ObjectCourseMove.h"

namespace zerv {

class Scene;

// A camera part placed in a scene: a rectangle of the scene with what the
// camera follows while the part is active, and the switch that activates it
// (the scene keeps the switch's old and new values here). A part that
// follows a course moves along it with a course mover of its own. The scene
// makes one per camera part.
class CameraObject : public engine::Node {
public:
    // Null when the record is missing.
    static engine::RefPtr<CameraObject> create(int id, data::OthersCameraData* cameraData);

    // Makes the course mover when there is none, then puts it back to the
    // start of its course (the course paused until its switch lets it go).
    void initCourse(int courseId, int startPointId, Scene* scene);

    virtual data::OthersCameraData* getCameraData() const { return _cameraData.get(); }
    virtual void setCameraData(data::OthersCameraData* cameraData) { _cameraData = cameraData; }
    // The scene part id; -1 before init.
    virtual int getId() const { return _id; }
    virtual ObjectCourseMove* getObjectCourseMove() const { return _objectCourseMove.get(); }
    virtual void setObjectCourseMove(ObjectCourseMove* move) { _objectCourseMove = move; }
    virtual bool getSwitchValueOld() const { return _switchValueOld; }
    virtual void setSwitchValueOld(bool value) { _switchValueOld = value; }
    virtual bool getSwitchValue() const { return _switchValue; }
    virtual void setSwitchValue(bool value) { _switchValue = value; }

protected:
    CameraObject() = default;
    virtual bool init(int id, data::OthersCameraData* cameraData);

private:
    engine::RefPtr<data::OthersCameraData> _cameraData;
    int _id = -1;
    engine::RefPtr<ObjectCourseMove> _objectCourseMove;
    bool _switchValueOld = false;
    bool _switchValue = false;
};

}  // namespace zerv
