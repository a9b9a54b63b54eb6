#include "data/OthersCircleCourseData.h"


namespace zerv::data {

engine::RefPtr<OthersCircleCourseData> OthersCircleCourseData::create(const rapidjson::Value& json) {
    engine::RefPtr<OthersCircleCourseData> record(new OthersCircleCourseData());
    return record->init(json) ? record : nullptr;
}

bool OthersCircleCourseData::init(const rapidjson::Value& json) {
    JsonReader in(json, "circle course");
    readCourse(in);
    // A negative radius runs the circle the other way round; either stays
    // within the largest scene.
    _radiusX = in.getDouble(NumberKind::SignedExtent, "radiusX");
    _radiusY = in.getDouble(NumberKind::SignedExtent, "radiusY");
    _reverseCourse = in.getBool("reverseCourse", false);
    return true;
}

}  // namespace zerv::data
