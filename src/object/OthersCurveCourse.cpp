/*
 * Turns a curve record into a course by way of two splines, one for x and one for y, that share
 * the data point's index as their parameter. Samples taken at every eighth of a piece become the
 * course points, and the lengths are worked out once the last of them is in.
 */
#include "object/OthersCurveCourse.h"

#include <algorithm>

#include "animation/CubicSpline.h"

namespace zerv {

engine::RefPtr<OthersCurveCourse> OthersCurveCourse::create(int id, data::OthersCurveCourseData* courseData,
                                                            data::SceneData* sceneData) {
    if (!courseData) return nullptr;
    engine::RefPtr<OthersCurveCourse> course(new OthersCurveCourse());
    return course->init(id, courseData, sceneData) ? course : nullptr;
}

bool OthersCurveCourse::init(int id, data::OthersCurveCourseData* courseData, data::SceneData* sceneData) {
    if (!initCourse(id, courseData, sceneData)) return false;
    const auto& points = courseData->getPointList();
    const int n = static_cast<int>(points.size());
    const bool closed = n >= 2 && courseData->getConnectEndAndStart();
    setLoopSettings(courseData->getLoopUnlimited(), courseData->getLoopCount(), courseData->getEndReverseMove(),
                    closed);
    if (n == 0) {
        CalcLength();
        return true;
    }

    // A closed curve takes two knots from each end round the join so that
    // it passes the first point smoothly.
    CubicSpline splineX;
    CubicSpline splineY;
    const auto addKnot = [&](int knot, int index) {
        const engine::Vec2 position = courseData->getPointPosition(static_cast<size_t>(index));
        splineX.addPoint(knot, position.x);
        splineY.addPoint(knot, position.y);
    };
    if (closed) {
        // With n = 3 the knots -2 to 4 stand for points 1, 2, 0, 1, 2, 0, 1.
        addKnot(-2, (n - 2 + n) % n);
        addKnot(-1, n - 1);
    }
    for (int i = 0; i < n; ++i) addKnot(i, i);
    if (closed) {
        addKnot(n, 0);
        addKnot(n + 1, 1 % n);
    }

    // An open curve has n - 1 pieces, hence 8(n - 1) + 1 samples: 3 points give 17, or 25 when
    // closed. The 7 and the 0.125 below follow from SAMPLES_PER_PIECE and must change with it.
    const int samples = closed ? SAMPLES_PER_PIECE * n + 1 : SAMPLES_PER_PIECE * n - 7;
    for (int k = 0; k < samples; ++k) {
        // The cap acts on the closing sample alone: with n = 3, k = 24 gives 3, held at 2, so it
        // lies on the first point but bears the last point's id.
        const int s = std::min(k / SAMPLES_PER_PIECE, n - 1);
        const int pointId = points[s]->getId();
        const bool last = !closed && k == samples - 1;
        const int nextPointId = last ? pointId : points[(s + 1) % n]->getId();
        const float at = static_cast<float>(k) * 0.125f;
        addCoursePoint(pointId, nextPointId, engine::Vec2(splineX.interpolate(at), splineY.interpolate(at)));
    }
    CalcLength();
    return true;
}

}  // namespace zerv
