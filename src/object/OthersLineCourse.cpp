/*
 * Turns a line record into a course by copying each data point, in order, into a course point. The
 * lengths are computed last, since they depend on the finished list.
 */
#include "object/OthersLineCourse.h"

namespace zerv {

engine::RefPtr<OthersLineCourse> OthersLineCourse::create(int id, data::OthersLineCourseData* courseData,
                                                          data::SceneData* sceneData) {
    if (!courseData) return nullptr;
    engine::RefPtr<OthersLineCourse> course(new OthersLineCourse());
    return course->init(id, courseData, sceneData) ? course : nullptr;
}

bool OthersLineCourse::init(int id, data::OthersLineCourseData* courseData, data::SceneData* sceneData) {
    if (!initCourse(id, courseData, sceneData)) return false;
    const auto& points = courseData->getPointList();
    const size_t n = points.size();
    const bool closed = n >= 2 && courseData->getConnectEndAndStart();
    const size_t count = closed ? n + 1 : n;
    // Three points, closed, give the ids of points 0, 1, 2, 0 with 1, 2, 0, 1 as their next. An
    // empty list never enters the loop, so n is not zero in the remainders.
    for (size_t k = 0; k < count; ++k) {
        const data::OthersData::Point& point = *points[k % n];
        addCoursePoint(point.getId(), points[(k + 1) % n]->getId(), courseData->getPointPosition(k % n));
    }
    setLoopSettings(courseData->getLoopUnlimited(), courseData->getLoopCount(), courseData->getEndReverseMove(),
                    closed);
    CalcLength();
    return true;
}

}  // namespace zerv
