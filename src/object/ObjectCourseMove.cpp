#include "object/ObjectCourseMove.h"

#include "scene/Scene.h"

namespace zerv {

engine::RefPtr<ObjectCourseMove> ObjectCourseMove::create(CameraObject* cameraObject, int courseId,
                                                          int startPointId, Scene* scene) {
    engine::RefPtr<ObjectCourseMove> move(new ObjectCourseMove());
    return move->init(cameraObject, courseId, startPointId, scene) ? move : nullptr;
}

ObjectCourseMove::~ObjectCourseMove() = default;

bool ObjectCourseMove::init(CameraObject*, int courseId, int startPointId, Scene* scene) {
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
