#pragma once

#include <string_view>

#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

namespace data {
class TimelineInfoAreaData;
class TimelineInfoData;
}  // namespace data

// One area track (wall, hit, attack or connect) of one direction, evaluated
// at the direction's current time: the rectangle (pixels of the frame, y
// down), whether it lies behind the object and whether it exists now.
class AnimationTimeline : public engine::Ref {
public:
    static engine::RefPtr<AnimationTimeline> create(data::TimelineInfoData* timelineInfo);

    // Recomputes the area for a time in 1/300 s. Keyframes are numbered in
    // 1/60 s frames; the current one is the last whose frame has begun
    // (the later of two on the same frame).
    void update(int frame300);

    virtual data::TimelineInfoData* getTimelineInfoData() const { return _timelineInfoData.get(); }
    virtual void setTimelineInfoData(data::TimelineInfoData* timelineInfo);
    virtual const engine::Rect& getRect() const { return _rect; }
    virtual void setRect(const engine::Rect& rect) { _rect = rect; }
    virtual bool getBackSide() const { return _backSide; }
    virtual void setBackSide(bool backSide) { _backSide = backSide; }
    virtual bool getValid() const { return _valid; }
    virtual void setValid(bool valid) { _valid = valid; }

    ~AnimationTimeline() override;

protected:
    AnimationTimeline();
    virtual bool init(data::TimelineInfoData* timelineInfo);

private:
    // The area's value for key between keyframe `index` and the next, on a
    // natural spline through up to four neighbouring keyframes.
    float getSplineInterpolate(int frame60, int index, std::string_view key) const;
    static double getFrameKeyframeValue(const data::TimelineInfoAreaData* area, std::string_view key);

    engine::RefPtr<data::TimelineInfoData> _timelineInfoData;
    engine::Rect _rect;
    bool _backSide = false;
    bool _valid = false;
};

}  // namespace zerv
