#pragma once

#include "data/OthersCurveCourseData.h"
#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "object/OthersCourse.h"

namespace zerv {

// A curve course placed in a scene.
//
// Not built yet: see OthersCourse; the curve's own geometry is not read.
class OthersCurveCourse : public OthersCourse {
public:
    // Null when the record is missing.
    static engine::RefPtr<OthersCurveCourse> create(int id, data::OthersCurveCourseData* courseData,
                                                    data::SceneData* sceneData);

protected:
    OthersCurveCourse() = default;
};

}  // namespace zerv
