#include "object/OthersLineCourse.h"

namespace zerv {

engine::RefPtr<OthersLineCourse> OthersLineCourse::create(int id, data::OthersLineCourseData* courseData,
                                                          data::SceneData* sceneData) {
    if (!courseData) return nullptr;
    engine::RefPtr<OthersLineCourse> course(new OthersLineCourse());
    return course->initCourse(id, courseData, sceneData) ? course : nullptr;
}

}  // namespace zerv
