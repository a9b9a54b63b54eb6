#pragma once

#include <rapidjson/fwd.h>

#include "data/OthersPathCourseData.h"

namespace zerv::data {

// A course whose points are joined by a smooth spline (the runtime samples 8 steps per stretch).
class OthersCurveCourseData : public OthersPathCourseData {
public:
    // Always succeeds.
    static engine::RefPtr<OthersCurveCourseData> create(const rapidjson::Value& json);

private:
    OthersCurveCourseData() = default;
};

}  // namespace zerv::data
