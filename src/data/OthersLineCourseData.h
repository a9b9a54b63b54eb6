#pragma once

#include <rapidjson/fwd.h>

#include "data/OthersPathCourseData.h"

namespace zerv::data {

// A course whose points are joined by straight stretches.
class OthersLineCourseData : public OthersPathCourseData {
public:
    // Always succeeds.
    static engine::RefPtr<OthersLineCourseData> create(const rapidjson::Value& json);

private:
    OthersLineCourseData() = default;
};

}  // namespace zerv::data
