/*
 * Creates curve courses; the reading itself is done by the init inherited from the path course.
 */
#include "data/OthersCurveCourseData.h"

namespace zerv::data {

engine::RefPtr<OthersCurveCourseData> OthersCurveCourseData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersCurveCourseData> record(new OthersCurveCourseData());
    return record->init(json) ? record : nullptr;
}

}  // namespace zerv::data
