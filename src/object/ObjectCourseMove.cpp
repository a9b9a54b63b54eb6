#include "object/ObjectCourseMove.h"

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
    return initCourse(courseId, startPointId, scene);
}

bool ObjectCourseMove::init(Object* object, int courseId, int startPointId, Scene* scene) {
    if (!object) return false;
    _object = object;
    return initCourse(courseId, startPointId, scene);
}

bool ObjectCourseMove::initCourse(int courseId, int startPointId, Scene* scene) {
    if (!scene) return false;
    if (OthersCourse* course = scene->getOthersCourse(courseId)) {
        _course = course;
        _currentPointId = startPointId;
    }
    return true;
}

void ObjectCourseMove::update(float) {
    _moving = false;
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
