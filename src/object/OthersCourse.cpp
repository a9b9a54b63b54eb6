#include "object/OthersCourse.h"

namespace zerv {

bool OthersCourse::initCourse(int id, data::OthersCourseData* courseData, data::SceneData* sceneData) {
    if (!engine::Node::init()) return false;
    _id = id;
    _courseData = courseData;
    _sceneData = sceneData;
    return true;
}

}  // namespace zerv
