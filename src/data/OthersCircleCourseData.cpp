#include "data/OthersCircleCourseData.h"

#include "data/MemberRange.h"

namespace zerv::data {

engine::RefPtr<OthersCircleCourseData> OthersCircleCourseData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersCircleCourseData> record(new OthersCircleCourseData());
    return record->init(json) ? record : nullptr;
}

bool OthersCircleCourseData::init(const rapidjson::Value& json) {
    const JsonReader in(json);
    readCourse(in);
    // A negative radius runs the circle the other way round; either stays
    // within the largest scene.
    _radiusX = readDoubleWithin(in, "circle course", "radiusX", -EXTENT_LIMIT, EXTENT_LIMIT, 0.0);
    _radiusY = readDoubleWithin(in, "circle course", "radiusY", -EXTENT_LIMIT, EXTENT_LIMIT, 0.0);
    _reverseCourse = in.getBool("reverseCourse", false);
    return true;
}

}  // namespace zerv::data
