#include "object/OthersCurveCourse.h"

namespace zerv {

engine::RefPtr<OthersCurveCourse> OthersCurveCourse::create(int id, data::OthersCurveCourseData* courseData,
                                                            data::SceneData* sceneData) {
    if (!courseData) return nullptr;
    engine::RefPtr<OthersCurveCourse> course(new OthersCurveCourse());
    return course->initCourse(id, courseData, sceneData) ? course : nullptr;
}

}  // namespace zerv
