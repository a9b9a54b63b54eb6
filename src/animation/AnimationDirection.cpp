/*
 * Turns a direction's data into frames laid on one scale of 1/300 s and into timelines keyed by
 * id. create hands the object back only when init succeeds, so callers get a whole direction or
 * null. The start and end counts come from a running sum, and a caller finds the frame for its
 * clock by comparing against them. update passes a time to the timelines alone; no clock is kept
 * here.
 */
#include "animation/AnimationDirection.h"

#include "data/DirectionData.h"
#include "data/FrameData.h"
#include "data/TimelineInfoData.h"
#include "engine/base/Log.h"

namespace zerv {

AnimationDirection::AnimationDirection() = default;

AnimationDirection::~AnimationDirection() = default;

engine::RefPtr<AnimationDirection> AnimationDirection::create(data::DirectionData* directionData,
                                                              data::ResourceInfoData* resourceInfo) {
    engine::RefPtr<AnimationDirection> direction(new AnimationDirection());
    return direction->init(directionData, resourceInfo) ? direction : nullptr;
}

void AnimationDirection::setDirectionData(data::DirectionData* directionData) {
    _directionData = directionData;
}

bool AnimationDirection::init(data::DirectionData* directionData, data::ResourceInfoData* resourceInfo) {
    if (!directionData) return false;
    setDirectionData(directionData);
    uint32_t sum = 0;
    for (const auto& [id, frameData] : directionData->getFrameList()) {
        engine::RefPtr<AnimationFrame> frame = AnimationFrame::create(frameData.get(), resourceInfo);
        if (!frame) return false;
        int length = frameData->getFrameCount300();
        if (length < 0) {
            // A negative length would run the clock backwards through the
            // direction; the frame is skipped over instead.
            engine::Log::warning("Animation direction %u: frame %lld has a negative length (%d); taken as 0",
                                 directionData->getId(), static_cast<long long>(id), length);
            length = 0;
        }
        // Each end meets the next start: lengths 30, 0 and 20 give 0 to 30, 30 to 30 and 30 to 50,
        // so a frame of length 0 covers no time.
        frame->setStartFrameCount(sum);
        sum += static_cast<uint32_t>(length);
        frame->setEndFrameCount(sum);
        _animationFrameList.push_back(std::move(frame));
    }
    _maxFrameCount300 = sum;
    // Five units of 1/300 s make one of 1/60 s, so a sum of 52 gives 10.
    _maxFrame = sum / 5;
    for (const auto& [id, timelineInfo] : directionData->getTimelineInfoList()) {
        engine::RefPtr<AnimationTimeline> timeline = AnimationTimeline::create(timelineInfo.get());
        if (!timeline) return false;
        _animationTimelineList.set(static_cast<int64_t>(timelineInfo->getId()), std::move(timeline));
    }
    return true;
}

const char* AnimationDirection::getName() const {
    return _directionData ? _directionData->getName().c_str() : "";
}

AnimationFrame* AnimationDirection::getAnimationFrame(int index) const {
    if (index < 0 || index >= getAnimationFrameCount()) return nullptr;
    return _animationFrameList[index].get();
}

void AnimationDirection::update(int frame300) {
    for (const auto& [id, timeline] : _animationTimelineList) timeline->update(frame300);
}

}  // namespace zerv
