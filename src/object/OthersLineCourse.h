#pragma once

#include "data/OthersLineCourseData.h"
#include "data/SceneData.h"
#include "engine/base/RefPtr.h"
#include "object/OthersCourse.h"

namespace zerv {

// A line course placed in a scene.
//
// Not built yet: see OthersCourse; the line's own geometry is not read.
class OthersLineCourse : public OthersCourse {
public:
    // Null when the record is missing.
    static engine::RefPtr<OthersLineCourse> create(int id, data::OthersLineCourseData* courseData,
                                                   data::SceneData* sceneData);

protected:
    OthersLineCourse() = default;
};

}  // namespace zerv
