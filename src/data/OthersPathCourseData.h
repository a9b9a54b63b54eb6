#pragma once

#include <cstddef>
#include <vector>

#include "data/OthersCourseData.h"
#include "engine/base/Vec2.h"

namespace zerv::data {

// A course through its points in order: the line course joins them with
// straight stretches, the curve course with a smooth spline. Each point lies
// at the course origin plus its offset.
class OthersPathCourseData : public OthersCourseData {
public:
    // One stretch, from point `from` to point `to` (indices in the list).
    struct Stretch {
        size_t from;
        size_t to;
        bool operator==(const Stretch&) const = default;
    };

    // With more than one point, a closing stretch leads from the last point
    // back to the first.
    bool getConnectEndAndStart() const { return _connectEndAndStart; }
    void setConnectEndAndStart(bool value) { _connectEndAndStart = value; }

    // Where point `index` lies, scene pixels.
    engine::Vec2 getPointPosition(size_t index) const;
    // The stretches in running order: between neighbouring points, then the
    // closing one when the course connects its end and start.
    std::vector<Stretch> getStretches() const;

protected:
    OthersPathCourseData() = default;
    bool init(const rapidjson::Value& json);

private:
    bool _connectEndAndStart = false;
};

}  // namespace zerv::data
