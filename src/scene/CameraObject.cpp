/*
 * Builds a camera part in two steps, construction and then init, and gives it a course mover only
 * once a course is started.
 */
#include "scene/CameraObject.h"

namespace zerv {

engine::RefPtr<CameraObject> CameraObject::create(int id, data::OthersCameraData* cameraData) {
    engine::RefPtr<CameraObject> object(new CameraObject());
    return object->init(id, cameraData) ? object : nullptr;
}

bool CameraObject::init(int id, data::OthersCameraData* cameraData) {
    if (!engine::Node::init() || !cameraData) return false;
    _id = id;
    _cameraData = cameraData;
    return true;
}

void CameraObject::initCourse(int courseId, int startPointId, Scene* scene) {
    // The ids count only when the mover is made; later calls just reset the existing one.
    if (!_objectCourseMove) _objectCourseMove = ObjectCourseMove::create(this, courseId, startPointId, scene);
    if (_objectCourseMove) _objectCourseMove->reset();
}

}  // namespace zerv
