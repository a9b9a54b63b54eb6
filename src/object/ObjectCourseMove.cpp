/*
 * Steps a mover along a course and turns the position that comes back into a displacement for the
 * carried object. Both init overloads end in initCourse(), which binds the course and the start
 * point. After that update() does the work of each frame: it checks the current point, hands the
 * mover itself to moveCourse() and stores the answer. setup() and reset() replace the progress
 * between updates.
 */
#include "object/ObjectCourseMove.h"

#include "engine/base/Log.h"
#include "scene/Scene.h"

namespace zerv {

engine::RefPtr<ObjectCourseMove> ObjectCourseMove::create(CameraObject* cameraObject, int courseId,
                                                          int startPointId, Scene* scene) {
    engine::RefPtr<ObjectCourseMove> move(new ObjectCourseMove());
    return move->init(cameraObject, courseId, startPointId, scene) ? move : nullptr;
}

engine::RefPtr<ObjectCourseMove> ObjectCourseMove::create(Object* object, int courseId, int startPointId,
                                                          Scene* scene) {
    engine::RefPtr<ObjectCourseMove> move(new ObjectCourseMove());
    return move->init(object, courseId, startPointId, scene) ? move : nullptr;
}

ObjectCourseMove::~ObjectCourseMove() = default;

bool ObjectCourseMove::init(CameraObject*, int courseId, int startPointId, Scene* scene) {
    // The camera is not kept, so _object stays null and update() stops once _currentPos is stored.
    return initCourse(courseId, startPointId, scene);
}

bool ObjectCourseMove::init(Object* object, int courseId, int startPointId, Scene* scene) {
    if (!object) return false;
    _object = object;
    return initCourse(courseId, startPointId, scene);
}

bool ObjectCourseMove::initCourse(int courseId, int startPointId, Scene* scene) {
    if (!scene) return false;
    // An unknown course still counts as success: _course stays null and update() does no more than
    // clear _moving.
    if (OthersCourse* course = scene->getOthersCourse(courseId)) {
        _course = course;
        _currentPointId = startPointId;
    }
    return true;
}

void ObjectCourseMove::update(float dt) {
    if (!_course || dt == 0.0f) {
        _moving = false;
        return;
    }
    if (!_course->getPoint(_currentPointId)) {
        if (!_missingPointLogged)
            engine::Log::warning("Course %d has no point %d; the mover stays where it is", _course->getId(),
                                 _currentPointId);
        _missingPointLogged = true;
        _moving = false;
        _move = engine::Vec2::ZERO;
        return;
    }
    _moving = true;
    // An object's movement hands over its step already scaled by the
    // object's time scale; scaling it again would slow a half-speed object
    // to a quarter.
    const bool first = _isFirst;
    // _isFirst is copied before the call because the course receives this mover and can change the
    // flag through setIsFirst().
    bool jumped = false;
    _currentPos = _course->moveCourse(this, dt * 60.0f, jumped);
    if (!_object) return;

    // Scene coordinates for the object; its move is in engine axes.
    const engine::Vec2 target = Scene::getPositionCocos2dFromScene(_currentPos, _object->getSceneData());
    // Moving the old position too keeps the jump from counting as travel.
    if (first || jumped) {
        _object->setPosition(target);
        _object->setOldPosition(target);
    }
    const engine::Vec2 move = target - _object->getPosition();
    // The y axis flips here: from (100, 50) to a target of (103, 46) the difference is (3, -4),
    // stored as (3, 4).
    _move = engine::Vec2(move.x, -move.y);
}

engine::Vec2 ObjectCourseMove::getStartPointPos() const {
    return _course ? _course->getStartPointPos(this) : engine::Vec2::ZERO;
}

void ObjectCourseMove::setup(const Object::CourseMoveLoadData& loadData) {
    _isFirst = loadData.getIsFirst();
    _moveDist = loadData.getMoveDist();
    _currentPointId = loadData.getCurrentPointId();
    _currentPointIdx = loadData.getCurrentPointIdx();
    _loopCount = loadData.getLoopCount();
    _reverseMove = loadData.getReverseMove();
    _reverseCourse = loadData.getReverseCourse();
    _move = loadData.getMove();
    _currentPos = loadData.getCurrentPos();
}

// _currentPointId is kept, and _isFirst makes the next update place the object directly.
void ObjectCourseMove::reset() {
    _moveDist = 0.0f;
    _currentPointIdx = -1;
    _loopCount = 0;
    _reverseMove = false;
    _reverseCourse = false;
    _isFirst = true;
    if (_course) _course->setPausedBySwitch(true);
}

}  // namespace zerv
