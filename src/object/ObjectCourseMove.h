#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "object/Object.h"
#include "object/OthersCourse.h"

namespace zerv {

class CameraObject;
class Scene;

// Carries an object, or a camera part, along a course of the scene from a
// start point. Each update asks the course for the next position: a camera
// reads it, an object turns it into this frame's move, which its movement
// takes instead of its own.
//
// A start point the course does not have leaves the mover where it is
// (logged once): it never moves.
class ObjectCourseMove : public engine::Ref {
public:
    // The mover of a camera part. A course id the scene does not have
    // still gives a mover, one that never moves; null without a scene.
    static engine::RefPtr<ObjectCourseMove> create(CameraObject* cameraObject, int courseId, int startPointId,
                                                   Scene* scene);
    // The mover of an object; null without an object or a scene.
    static engine::RefPtr<ObjectCourseMove> create(Object* object, int courseId, int startPointId,
                                                   Scene* scene);
    ~ObjectCourseMove() override;

    virtual void update(float dt);
    // Back to the start of the course (no distance, no point, no round,
    // forwards); the course is paused until its switch lets it go.
    void reset();
    // Takes up the progress kept for a save slot.
    virtual void setup(const Object::CourseMoveLoadData& loadData);
    // Whether the last update moved.
    bool isMoving() const { return _moving; }

    virtual OthersCourse* getCourse() const { return _course.get(); }
    virtual void setCourse(OthersCourse* course) { _course = course; }
    virtual bool getIsFirst() const { return _isFirst; }
    virtual void setIsFirst(bool first) { _isFirst = first; }
    virtual float getMoveDist() const { return _moveDist; }
    virtual void setMoveDist(float distance) { _moveDist = distance; }
    virtual int getCurrentPointId() const { return _currentPointId; }
    virtual void setCurrentPointId(int id) { _currentPointId = id; }
    virtual int getCurrentPointIdx() const { return _currentPointIdx; }
    virtual void setCurrentPointIdx(int index) { _currentPointIdx = index; }
    virtual int getLoopCount() const { return _loopCount; }
    virtual void setLoopCount(int count) { _loopCount = count; }
    virtual bool getReverseMove() const { return _reverseMove; }
    virtual void setReverseMove(bool reverse) { _reverseMove = reverse; }
    virtual bool getReverseCourse() const { return _reverseCourse; }
    virtual void setReverseCourse(bool reverse) { _reverseCourse = reverse; }
    // This frame's displacement, engine coordinates.
    virtual const engine::Vec2& getMove() const { return _move; }
    virtual void setMove(const engine::Vec2& move) { _move = move; }
    // The position the course gave last, engine coordinates.
    virtual const engine::Vec2& getCurrentPos() const { return _currentPos; }
    // The course's position of the current point; zero without a course.
    engine::Vec2 getStartPointPos() const;

protected:
    ObjectCourseMove() = default;
    virtual bool init(CameraObject* cameraObject, int courseId, int startPointId, Scene* scene);
    virtual bool init(Object* object, int courseId, int startPointId, Scene* scene);

private:
    bool initCourse(int courseId, int startPointId, Scene* scene);

    Object* _object = nullptr;  // the object carried, not retained
    bool _moving = false;
    engine::RefPtr<OthersCourse> _course;
    bool _isFirst = true;
    float _moveDist = 0.0f;
    int _currentPointId = -1;
    int _currentPointIdx = -1;
    int _loopCount = 0;
    bool _reverseMove = false;
    bool _reverseCourse = false;
    engine::Vec2 _move;
    engine::Vec2 _currentPos;
    bool _missingPointLogged = false;
};

}  // namespace zerv
