#pragma once

#include "data/OthersCircleCourseData.h"
#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "object/OthersCourse.h"

namespace zerv {

// A circle course placed in a scene: an ellipse round its centre sampled 8
// times between neighbouring points, from its lowest point clockwise on
// screen (counter-clockwise when reversed). Always closed.
class OthersCircleCourse : public OthersCourse {
public:
    static constexpr int SAMPLES_PER_PIECE = 8;

    // Null when the record is missing.
    static engine::RefPtr<OthersCircleCourse> create(int id, data::OthersCircleCourseData* courseData,
                                                     data::SceneData* sceneData);

    EnumCourseType getCourseType() const override { return EnumCourseType::Circle; }
    data::OthersCircleCourseData* getCourseData() const {
        return static_cast<data::OthersCircleCourseData*>(OthersCourse::getCourseData());
    }

protected:
    OthersCircleCourse() = default;
    virtual bool init(int id, data::OthersCircleCourseData* courseData, data::SceneData* sceneData);
    bool getStartReverseCourse() const override;
};

}  // namespace zerv
