#pragma once

#include <rapidjson/fwd.h>

#include "data/OthersCourseData.h"

namespace zerv::data {

// A course round an ellipse centred on (x, y). Its points are spread evenly
// round the ellipse from its bottom, clockwise on screen (counter-clockwise
// with reverseCourse); their offsets are not used, their ids, speeds and
// assignments are.
class OthersCircleCourseData : public OthersCourseData {
public:
    // Always succeeds.
    static engine::RefPtr<OthersCircleCourseData> create(const rapidjson::Value& json);

    double getRadiusX() const { return _radiusX; }
    void setRadiusX(double radius) { _radiusX = radius; }
    double getRadiusY() const { return _radiusY; }
    void setRadiusY(double radius) { _radiusY = radius; }
    bool getReverseCourse() const { return _reverseCourse; }
    void setReverseCourse(bool value) { _reverseCourse = value; }

private:
    OthersCircleCourseData() = default;
    bool init(const rapidjson::Value& json);

    double _radiusX = 0.0;
    double _radiusY = 0.0;
    bool _reverseCourse = false;
};

}  // namespace zerv::data
