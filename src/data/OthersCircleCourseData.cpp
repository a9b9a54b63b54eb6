#include "data/OthersCircleCourseData.h"

namespace zerv::data {

engine::RefPtr<OthersCircleCourseData> OthersCircleCourseData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersCircleCourseData> record(new OthersCircleCourseData());
    return record->init(json) ? record : nullptr;
}

bool OthersCircleCourseData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    readCourse(in);
    _radiusX = in.getDouble("radiusX");
    _radiusY = in.getDouble("radiusY");
    _reverseCourse = in.getBool("reverseCourse", false);
    return true;
}

}  // namespace zerv::data
