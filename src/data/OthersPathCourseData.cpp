/*
 * Reads what path courses add to the common course data and works out point positions and the
 * stretches between them.
 */
#include "data/OthersPathCourseData.h"

namespace zerv::data {

bool OthersPathCourseData::init(const rapidjson::Value& json) {
    JsonReader in(json, "path course");
    readCourse(in);
    _connectEndAndStart = in.getBool("connectEndAndStart");
    return true;
}

engine::Vec2 OthersPathCourseData::getPointPosition(size_t index) const {
    const auto& points = getPointList();
    // An index past the end, as with any index on an empty course, gives the course origin.
    if (index >= points.size()) return {static_cast<float>(getX()), static_cast<float>(getY())};
    return {static_cast<float>(getX() + points[index]->getOffsetX()),
            static_cast<float>(getY() + points[index]->getOffsetY())};
}

std::vector<OthersPathCourseData::Stretch> OthersPathCourseData::getStretches() const {
    const size_t count = getPointList().size();
    std::vector<Stretch> stretches;
    // Starting at 1 keeps i - 1 from wrapping and yields nothing for zero or one point.
    for (size_t i = 1; i < count; ++i) stretches.push_back({i - 1, i});
    // Three points give 0-1, 1-2 and then 2-0; a single point is not joined to itself.
    if (_connectEndAndStart && count > 1) stretches.push_back({count - 1, 0});
    return stretches;
}

}  // namespace zerv::data
