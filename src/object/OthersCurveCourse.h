#pragma once

#include "data/OthersCurveCourseData.h"
#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "object/OthersCourse.h"

namespace zerv {

// A curve course placed in a scene: a natural spline through its points,
// sampled 8 times a piece (8n - 7 samples open, 8n + 1 closed).
class OthersCurveCourse : public OthersCourse {
public:
    static constexpr int SAMPLES_PER_PIECE = 8;

    // Null when the record is missing.
    static engine::RefPtr<OthersCurveCourse> create(int id, data::OthersCurveCourseData* courseData,
                                                    data::SceneData* sceneData);

    EnumCourseType getCourseType() const override { return EnumCourseType::Curve; }
    data::OthersCurveCourseData* getCourseData() const {
        return static_cast<data::OthersCurveCourseData*>(OthersCourse::getCourseData());
    }

protected:
    OthersCurveCourse() = default;
    virtual bool init(int id, data::OthersCurveCourseData* courseData, data::SceneData* sceneData);
};

}  // namespace zerv
