/*
 * Creates line courses; the inherited path course init reads the points and closing flag.
 */
#include "data/OthersLineCourseData.h"

namespace zerv::data {

engine::RefPtr<OthersLineCourseData> OthersLineCourseData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersLineCourseData> record(new OthersLineCourseData());
    return record->init(json) ? record : nullptr;
}

}  // namespace zerv::data
