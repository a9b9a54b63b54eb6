/*
 * Builds a closed elliptical course from its data record. init sets up the base course first, then
 * adds sampled positions, each tagged with the data point it belongs to and the next one, and
 * measures the length last. The base class does the moving along these samples.
 */
#include "object/OthersCircleCourse.h"

#include <cmath>

namespace zerv {

engine::RefPtr<OthersCircleCourse> OthersCircleCourse::create(int id,
                                                              data::OthersCircleCourseData* courseData,
                                                              data::SceneData* sceneData) {
    if (!courseData) return nullptr;
    engine::RefPtr<OthersCircleCourse> course(new OthersCircleCourse());
    return course->init(id, courseData, sceneData) ? course : nullptr;
}

bool OthersCircleCourse::init(int id, data::OthersCircleCourseData* courseData, data::SceneData* sceneData) {
    if (!initCourse(id, courseData, sceneData)) return false;
    const auto& points = courseData->getPointList();
    const int n = static_cast<int>(points.size());
    const bool reverse = courseData->getReverseCourse();
    setLoopSettings(courseData->getLoopUnlimited(), courseData->getLoopCount(), courseData->getEndReverseMove(),
                    true);

    constexpr double PI = 3.141592653589793;
    // The extra sample closes the ellipse: 4 points give 33 samples, and the last lies on the
    // first.
    const int samples = SAMPLES_PER_PIECE * n + 1;
    for (int i = 0; n > 0 && i < samples; ++i) {
        const double turn = 2.0 * PI * i / (SAMPLES_PER_PIECE * n);
        const float angle = static_cast<float>(reverse ? turn : -turn);
        const engine::Vec2 position(static_cast<float>(courseData->getX() + courseData->getRadiusX() * std::sin(angle)),
                                    static_cast<float>(courseData->getY() + courseData->getRadiusY() * std::cos(angle)));
        // Reversed, the points come 0, n - 1, ..., 1 and back to 0.
        int point = 0;
        int next = 0;
        if (!reverse) {
            // With 4 points, sample 31 belongs to point 3; the closing sample 32 would give 4 and
            // is held at 3.
            point = std::min(i / SAMPLES_PER_PIECE, n - 1);
            next = (point + 1) % n;
        } else if (i == samples - 1) {
            point = n == 1 ? 0 : 1;
            next = 0;
        } else if (const int s = (SAMPLES_PER_PIECE * n + 7 - i) / SAMPLES_PER_PIECE; s >= n) {
            point = 0;
            next = n - 1;
        } else {
            point = s;
            next = s - 1;
        }
        addCoursePoint(points[point]->getId(), points[next]->getId(), position);
    }
    CalcLength();
    return true;
}

bool OthersCircleCourse::getStartReverseCourse() const {
    return getCourseData()->getReverseCourse();
}

}  // namespace zerv
