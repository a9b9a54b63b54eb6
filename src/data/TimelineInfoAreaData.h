#pragma once

#include <rapidjson/fwd.h>

#include <cstdint>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv::data {

// One keyframe of a timeline's rectangle (a wall, hit, attack or connect
// area of an animation direction).
class TimelineInfoAreaData : public engine::Ref {
public:
    // The same values as FrameData::Interpolate.
    enum class EnumInterpType : int32_t {
        None = 0,
        Linear = 1,
        Spline = 2,
    };

    // Every member is read without a presence test: absent ones read as 0.
    static engine::RefPtr<TimelineInfoAreaData> create(const rapidjson::Value& json);

    // Position of the keyframe in frames of 1/60 s (5 units of 1/300 s) from
    // the start of the direction.
    int getFrame() const { return _frame; }
    void setFrame(int frame) { _frame = frame; }
    // The rectangle in pixels of the frame image.
    double getX() const { return _x; }
    void setX(double x) { _x = x; }
    double getY() const { return _y; }
    void setY(double y) { _y = y; }
    double getWidth() const { return _width; }
    void setWidth(double width) { _width = width; }
    double getHeight() const { return _height; }
    void setHeight(double height) { _height = height; }
    bool getBackside() const { return _backside; }
    void setBackside(bool backside) { _backside = backside; }
    // False: the timeline has no area while this keyframe is current.
    bool getValid() const { return _valid; }
    void setValid(bool valid) { _valid = valid; }
    EnumInterpType getInterpType() const { return _interpType; }
    void setInterpType(EnumInterpType type) { _interpType = type; }

private:
    TimelineInfoAreaData() = default;
    bool init(const rapidjson::Value& json);

    int _frame = 0;
    double _x = 0.0;
    double _y = 0.0;
    double _width = 0.0;
    double _height = 0.0;
    bool _backside = false;
    bool _valid = false;
    EnumInterpType _interpType = EnumInterpType::None;
};

}  // namespace zerv::data
