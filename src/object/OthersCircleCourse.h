#pragma once

#include "data/OthersCircleCourseData.h"
#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "object/OthersCourse.h"

namespace zerv {

// A circle course placed in a scene.
//
// Not built yet: see OthersCourse; the circle's own geometry is not read.
class OthersCircleCourse : public OthersCourse {
public:
    // Null when the record is missing.
    static engine::RefPtr<OthersCircleCourse> create(int id, data::OthersCircleCourseData* courseData,
                                                     data::SceneData* sceneData);

protected:
    OthersCircleCourse() = default;
};

}  // namespace zerv
