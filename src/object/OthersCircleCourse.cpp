#include "object/OthersCircleCourse.h"

namespace zerv {

engine::RefPtr<OthersCircleCourse> OthersCircleCourse::create(int id,
                                                              data::OthersCircleCourseData* courseData,
                                                              data::SceneData* sceneData) {
    if (!courseData) return nullptr;
    engine::RefPtr<OthersCircleCourse> course(new OthersCircleCourse());
    return course->initCourse(id, courseData, sceneData) ? course : nullptr;
}

}  // namespace zerv
