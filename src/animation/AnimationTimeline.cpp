/*
 * Evaluates a track of keyframed rectangles at one moment. An update clears the previous result,
 * converts the time to whole 1/60 s frames, finds the keyframe in force and fills the rectangle by
 * holding its values or moving them towards the next keyframe. The getters return that result
 * until the next update, so callers update first.
 */
#include "animation/AnimationTimeline.h"

#include <array>

#include "animation/CubicSpline.h"
#include "data/TimelineInfoAreaData.h"
#include "data/TimelineInfoData.h"

namespace zerv {

namespace {

using Area = data::TimelineInfoAreaData;
using InterpType = data::TimelineInfoAreaData::EnumInterpType;

// The order matches the arguments of the rectangle built in update; reordering the keys would swap
// coordinates and sizes.
constexpr std::array<std::string_view, 4> kKeys{"x", "y", "width", "height"};

}  // namespace

AnimationTimeline::AnimationTimeline() = default;

AnimationTimeline::~AnimationTimeline() = default;

engine::RefPtr<AnimationTimeline> AnimationTimeline::create(data::TimelineInfoData* timelineInfo) {
    engine::RefPtr<AnimationTimeline> timeline(new AnimationTimeline());
    return timeline->init(timelineInfo) ? timeline : nullptr;
}

bool AnimationTimeline::init(data::TimelineInfoData* timelineInfo) {
    setTimelineInfoData(timelineInfo);
    _rect = engine::Rect::ZERO;
    return true;
}

void AnimationTimeline::setTimelineInfoData(data::TimelineInfoData* timelineInfo) {
    _timelineInfoData = timelineInfo;
}

double AnimationTimeline::getFrameKeyframeValue(const Area* area, std::string_view key) {
    if (key == "x") return area->getX();
    if (key == "y") return area->getY();
    if (key == "width") return area->getWidth();
    if (key == "height") return area->getHeight();
    return 0.0;
}

float AnimationTimeline::getSplineInterpolate(int frame60, int index, std::string_view key) const {
    const auto& areas = _timelineInfoData->getAreaList();
    const int count = static_cast<int>(areas.size());
    const Area* current = areas[index].get();
    const auto value = [&](int i) { return static_cast<float>(getFrameKeyframeValue(areas[i].get(), key)); };
    if (index + 1 >= count) return value(index);
    // The spline points are spaced evenly by this gap, whatever the real distance to the outer
    // neighbours. With keyframes at 30 and 40, c is 10, their values sit at 10 and 20, and frame
    // 33 is read at 13.
    const int c = areas[index + 1]->getFrame() - current->getFrame();
    if (c == 0) return value(index);
    CubicSpline spline;
    if (index > 0) spline.addPoint(0, value(index - 1));
    spline.addPoint(c, value(index));
    spline.addPoint(2 * c, value(index + 1));
    if (index + 2 < count) spline.addPoint(3 * c, value(index + 2));
    return spline.interpolate(static_cast<float>(c + (frame60 - current->getFrame())));
}

void AnimationTimeline::update(int frame300) {
    _rect = engine::Rect::ZERO;
    _backSide = false;
    _valid = false;
    if (!_timelineInfoData) return;
    // Integer division drops the fraction: 64 becomes frame 12, so the area moves in 1/60 s steps.
    const int frame60 = frame300 / 5;
    const auto& areas = _timelineInfoData->getAreaList();
    int index = -1;
    for (int i = 0; i < static_cast<int>(areas.size()); ++i) {
        // Stopping at the first later keyframe relies on the list being in ascending frame order.
        if (areas[i]->getFrame() > frame60) break;
        index = i;
    }
    if (index < 0) return;
    const Area* a = areas[index].get();
    // On the last keyframe b is a itself, so d becomes 0 and the linear case holds its values
    // instead of dividing by zero.
    const Area* b = index + 1 < static_cast<int>(areas.size()) ? areas[index + 1].get() : a;

    // A keyframe that is not valid leaves the zero rectangle. Side and validity come from the
    // current keyframe alone, without blending.
    if (a->getValid()) {
        std::array<float, 4> values{};  // x, y, width, height; zero for an unknown type
        switch (a->getInterpType()) {
            case InterpType::None:
                for (size_t k = 0; k < kKeys.size(); ++k)
                    values[k] = static_cast<float>(getFrameKeyframeValue(a, kKeys[k]));
                break;
            case InterpType::Linear: {
                const int d = b->getFrame() - a->getFrame();
                const float before = static_cast<float>(d - (frame60 - a->getFrame()));
                const float since = static_cast<float>(frame60 - a->getFrame());
                for (size_t k = 0; k < kKeys.size(); ++k) {
                    const double from = getFrameKeyframeValue(a, kKeys[k]);
                    const double to = getFrameKeyframeValue(b, kKeys[k]);
                    // From x 0 at frame 10 to x 50 at frame 20, frame 12 gives (8 * 0 + 2 * 50) /
                    // 10 = 10.
                    values[k] = static_cast<float>(d == 0 || from == to ? to : (before * from + since * to) / d);
                }
                break;
            }
            case InterpType::Spline:
                for (size_t k = 0; k < kKeys.size(); ++k)
                    values[k] = getSplineInterpolate(frame60, index, kKeys[k]);
                break;
            default:
                break;
        }
        _rect = engine::Rect(values[0], values[1], values[2], values[3]);
        _backSide = a->getBackside();
    }
    _valid = a->getValid();
}

}  // namespace zerv
