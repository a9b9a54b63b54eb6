#pragma once

#include "data/OthersLineCourseData.h"
#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "object/OthersCourse.h"

namespace zerv {

// A line course placed in a scene: its points joined by straight pieces, one
// course point per data point (one more, back on the first, when the course
// is closed).
class OthersLineCourse : public OthersCourse {
public:
    // Null when the record is missing.
    static engine::RefPtr<OthersLineCourse> create(int id, data::OthersLineCourseData* courseData,
                                                   data::SceneData* sceneData);

    EnumCourseType getCourseType() const override { return EnumCourseType::Line; }
    data::OthersLineCourseData* getCourseData() const {
        return static_cast<data::OthersLineCourseData*>(OthersCourse::getCourseData());
    }

protected:
    OthersLineCourse() = default;
    virtual bool init(int id, data::OthersLineCourseData* courseData, data::SceneData* sceneData);
};

}  // namespace zerv
