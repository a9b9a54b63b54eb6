#pragma once

#include <cstdint>
#include <vector>

#include "animation/AnimationFrame.h"
#include "animation/AnimationTimeline.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {

namespace data {
class DirectionData;
class ResourceInfoData;
}  // namespace data

// One direction of a motion at run time: its frames laid end to end in the
// order of the direction's frame list, its length, and its area timelines.
class AnimationDirection : public engine::Ref {
public:
    using AnimationFrameList = std::vector<engine::RefPtr<AnimationFrame>>;
    // Keyed by timeline id, in the order of the direction's timeline list.
    using AnimationTimelineList = engine::OrderedMap<int64_t, engine::RefPtr<AnimationTimeline>>;

    // Null when a frame or a timeline cannot be made.
    static engine::RefPtr<AnimationDirection> create(data::DirectionData* directionData,
                                                     data::ResourceInfoData* resourceInfo);

    // The direction data's name.
    const char* getName() const;
    // Null outside 0 .. count - 1.
    AnimationFrame* getAnimationFrame(int index) const;
    int getAnimationFrameCount() const { return static_cast<int>(_animationFrameList.size()); }
    // Evaluates every timeline at the time (1/300 s).
    void update(int frame300);

    virtual const AnimationFrameList& getAnimationFrameList() const { return _animationFrameList; }
    virtual void setAnimationFrameList(AnimationFrameList list) { _animationFrameList = std::move(list); }
    virtual data::DirectionData* getDirectionData() const { return _directionData.get(); }
    virtual void setDirectionData(data::DirectionData* directionData);
    // The length: the sum of the frames' lengths (1/300 s).
    virtual uint32_t getMaxFrameCount300() const { return _maxFrameCount300; }
    virtual void setMaxFrameCount300(uint32_t count) { _maxFrameCount300 = count; }
    // The length in 1/60 s frames, rounded down.
    virtual uint32_t getMaxFrame() const { return _maxFrame; }
    virtual void setMaxFrame(uint32_t frame) { _maxFrame = frame; }
    virtual const AnimationTimelineList& getAnimationTimelineList() const { return _animationTimelineList; }
    virtual void setAnimationTimelineList(AnimationTimelineList list) { _animationTimelineList = std::move(list); }

    ~AnimationDirection() override;

protected:
    AnimationDirection();
    virtual bool init(data::DirectionData* directionData, data::ResourceInfoData* resourceInfo);

private:
    AnimationFrameList _animationFrameList;
    engine::RefPtr<data::DirectionData> _directionData;
    uint32_t _maxFrameCount300 = 0;
    uint32_t _maxFrame = 0;
    AnimationTimelineList _animationTimelineList;
};

}  // namespace zerv
