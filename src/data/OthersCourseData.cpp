/*
 * Does the loading and the point lookup that course types share: a derived init makes the reader
 * and passes it to readCourse.
 */
#include "data/OthersCourseData.h"


namespace zerv::data {

void OthersCourseData::readCourse(const JsonReader& in) {
    // The cast keeps the low 8 bits, so 256 would be stored as 0.
    _r = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "r"));
    _g = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "g"));
    _b = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "b"));
    _a = static_cast<uint8_t>(in.getInt(NumberKind::Bits, "a"));
    _x = in.getDouble(NumberKind::Coordinate, "x", 0.0);
    _y = in.getDouble(NumberKind::Coordinate, "y", 0.0);
    _loopCount = in.getInt(NumberKind::Count, "loopCount");
    _loopUnlimited = in.getBool("loopUnlimited");
    _endReverseMove = in.getBool("endReverseMove");
    // Cleared first, so that reading again replaces the points.
    _pointList.clear();
    for (const rapidjson::Value& element : in.getArray("pointList")) {
        if (engine::RefPtr<Point> point = Point::create(element)) _pointList.push_back(std::move(point));
    }
}

// The pointer is borrowed from the list and must not outlive the list's hold on the point.
const OthersData::Point* OthersCourseData::findPoint(int pointId) const {
    for (const auto& point : _pointList) {
        if (point->getId() == pointId) return point.get();
    }
    return nullptr;
}

// A found point may also have speed 0; findPoint tells the cases apart.
double OthersCourseData::getPointMove(int pointId) const {
    const Point* point = findPoint(pointId);
    return point ? point->getMove() : 0.0;
}

}  // namespace zerv::data
