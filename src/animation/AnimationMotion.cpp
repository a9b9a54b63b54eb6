/*
 * Plays one direction of a motion: a clock in seconds runs over the direction's frames, and
 * callbacks receive the picture, flips, colour, scale, rotation, offset and centre. play picks the
 * direction, resets or keeps the position and shows it at once through update(0). update first
 * presents the state at the current time, timelines included, and only then moves the clock, so
 * the effect of a step is seen at the next update. skipOneFrame moves the clock with no output.
 * Both share advanceClock, which handles loops, turning and freezing and leaves the choice of
 * frame to selectFrame.
 */
#include "animation/AnimationMotion.h"

#include <algorithm>
#include <cmath>

#include "animation/CubicSpline.h"
#include "data/FrameData.h"
#include "data/MotionData.h"
#include "engine/core/Director.h"
#include "object/Object.h"
#include "presentation/AudioManager.h"

namespace zerv {

namespace {

using Interpolate = data::FrameData::Interpolate;

bool isByteKey(std::string_view key) {
    return key == "alpha" || key == "r" || key == "g" || key == "b";
}

// The remainder of t by the direction length; a direction of length 0 keeps
// its clock at 0 instead of turning it into NaN.
float wrapTime(float t, float total) {
    return total > 0.0f ? std::fmod(t, total) : 0.0f;
}

// Clamped before the cast, as converting a float outside the byte's range is undefined. A fraction
// is cut off: 254.9 gives 254.
unsigned char clampToByte(float value) {
    return static_cast<unsigned char>(std::clamp(value, 0.0f, 255.0f));
}

}  // namespace

AnimationMotion::AnimationMotion() = default;

AnimationMotion::~AnimationMotion() = default;

engine::RefPtr<AnimationMotion> AnimationMotion::create(data::MotionData* motionData,
                                                        data::ResourceInfoData* resourceInfo) {
    engine::RefPtr<AnimationMotion> motion(new AnimationMotion());
    return motion->init(motionData, resourceInfo) ? motion : nullptr;
}

bool AnimationMotion::init(data::MotionData* motionData, data::ResourceInfoData* resourceInfo) {
    if (!motionData) return false;
    for (const auto& [id, directionData] : motionData->getDirectionList()) {
        engine::RefPtr<AnimationDirection> direction =
            AnimationDirection::create(directionData.get(), resourceInfo);
        if (!direction) return false;
        _animationDirectionList.set(static_cast<int64_t>(directionData->getId()), std::move(direction));
    }
    setMotionData(motionData);
    return true;
}

// advanceClock reads the loop settings through this pointer without a check, so it must not be
// null while a direction plays.
void AnimationMotion::setMotionData(data::MotionData* motionData) {
    _motionData = motionData;
}

void AnimationMotion::setCurrentDirection(AnimationDirection* direction) {
    _currentDirection = direction;
}

const std::string& AnimationMotion::getName() const {
    static const std::string kNone;
    return _motionData ? _motionData->getName() : kNone;
}

AnimationDirection* AnimationMotion::getAnimationDirection(int id) const {
    const engine::RefPtr<AnimationDirection>* found = _animationDirectionList.find(id);
    return found ? found->get() : nullptr;
}

AnimationDirection* AnimationMotion::getAnimationDirection(const std::string& name) const {
    for (const auto& [id, direction] : _animationDirectionList) {
        const data::DirectionData* directionData = direction->getDirectionData();
        if (directionData && directionData->getName() == name) return direction.get();
    }
    return nullptr;
}

// Compares all the time played since the last reset with one pass of the direction. Loops do not
// set the count back and a frozen clock does not stop it: with a length of 60 this turns true
// after about 0.2 s, even if the motion loops for ever.
bool AnimationMotion::isAnimationFinished() const {
    if (!_currentDirection) return false;
    return _playedFrameCount300 >= static_cast<float>(_currentDirection->getMaxFrameCount300());
}

// --- playing --------------------------------------------------------------------------------------------

void AnimationMotion::resetPlayPosition() {
    _elapsedTime = 0.0f;
    _playedLoopCount = 0;
    _frameDataNo = 0;
    // Counts as a change, so the next update shows the picture and plays the sounds of frame 0
    // even if that was already the current frame.
    _frameChanged = true;
    _reversing = false;
    _allAnimationFinished = false;
    _reachedLastFrame = false;
    _playedFrameCount300 = 0.0f;
}

// An id the motion does not have sets a null direction, after which update does nothing and no
// callback runs. Keeping the play position holds for one call: the flag is cleared here, so the
// next play starts from 0 unless it is set again.
void AnimationMotion::play(int directionId) {
    setCurrentDirection(getAnimationDirection(directionId));
    if (!_keepPlayPosition) resetPlayPosition();
    _keepPlayPosition = false;
    update(0.0f);
}

void AnimationMotion::play(int directionId, float seconds, bool reverse) {
    setCurrentDirection(getAnimationDirection(directionId));
    if (!_keepPlayPosition) resetPlayPosition();
    _keepPlayPosition = false;
    const float step = engine::Director::getInstance()->getAnimationInterval();
    // A zero interval would never use the seconds up.
    if (step > 0.0f) {
        // Whole steps are taken until the seconds are used up, so the time is rounded up: 0.04 s
        // at 1/60 s per step takes three steps, or 0.05 s. No callback or sound runs for the
        // frames passed.
        while (seconds > 0.0f) {
            skipOneFrame(step);
            seconds -= step;
        }
    }
    if (reverse) _reversing = true;
    update(0.0f);
}

void AnimationMotion::stop() {
    setCurrentDirection(nullptr);
    // The callbacks go too, so they must be set again before a later play can show anything.
    _callbacks = Callbacks();
}

void AnimationMotion::update(float dt) {
    if (!_currentDirection || _ignored) return;
    _reachedLastFrame = false;
    const float t0 = _elapsedTime;
    // An index past the end freezes the last frame. With no frames this gives -1, for which
    // getAnimationFrame returns null.
    if (_fixedFrameNo >= 0)
        _frameDataNo = std::min(_fixedFrameNo, _currentDirection->getAnimationFrameCount() - 1);

    const AnimationFrame* frame = _currentDirection->getAnimationFrame(_frameDataNo);
    if (!frame) {
        if (_callbacks.spriteFrameFunc && (_frameChanged || dt == 0.0f))
            _callbacks.spriteFrameFunc(nullptr, engine::Rect::ZERO);
        return;
    }
    presentFrame(*frame, t0, dt);
    _currentDirection->update(static_cast<int>(t0 * 300.0f));
    advanceClock(dt, Advance::Update);
}

void AnimationMotion::skipOneFrame(float dt) {
    // selectFrame reads the current frame without a null check, so a missing one has to end here.
    if (!_currentDirection || !_currentDirection->getAnimationFrame(_frameDataNo)) return;
    advanceClock(dt, Advance::Skip);
}

// Moves the clock by dt, forwards or backwards, settles what happens at either end and then picks
// the frame for the new time. Update and Skip differ in how they count loops and, in selectFrame,
// in which frame owns an exact end time. The played count grows by dt in both, frozen or not.
void AnimationMotion::advanceClock(float dt, Advance mode) {
    const float t0 = _elapsedTime;
    const int before = _frameDataNo;
    float t = t0;
    if (_fixedFrameNo >= 0) {
        // Frozen: the clock stands; the fast-forward still lands on the
        // frozen frame.
        if (mode == Advance::Skip)
            _frameDataNo = std::min(_fixedFrameNo, _currentDirection->getAnimationFrameCount() - 1);
    } else {
        const bool infiniteLoop = _motionData->getInfiniteLoop();
        const bool reversePlay = _motionData->getReversePlay();
        const uint32_t loopCount = _motionData->getLoopCount();
        const float total = static_cast<float>(_currentDirection->getMaxFrameCount300()) / 300.0f;
        t = _reversing ? t0 - dt : t0 + dt;
        if (!_reversing && t > total) {
            if (reversePlay) {
                _reversing = true;
                // Comes to the total length: the overshoot is dropped at the turn, so 0.21 s in a
                // direction of 0.2 s goes on backwards from 0.2 s.
                t = t - (t - total);
            } else if (infiniteLoop) {
                t = wrapTime(t, total);
                _reachedLastFrame = true;
            } else if (mode == Advance::Update) {
                // Counted before the second test, so loopCount is the number of passes: with 2,
                // the first overrun makes 1 and wraps, the second makes 2 and stops at the end.
                // With 0 the first overrun stops. A finished motion comes here again at later
                // updates and stays at the end, its count unchanged.
                if (_playedLoopCount < loopCount) {
                    ++_playedLoopCount;
                    t = wrapTime(t, total);
                }
                if (_playedLoopCount >= loopCount) {
                    t = total;
                    _allAnimationFinished = true;
                }
                _reachedLastFrame = true;
            } else {
                ++_playedLoopCount;
                if (_playedLoopCount < loopCount) {
                    t = wrapTime(t, total);
                } else {
                    t = total;
                    _allAnimationFinished = true;
                }
                _reachedLastFrame = true;
            }
        } else if (_reversing && t < 0.0f && reversePlay) {
            if (infiniteLoop) {
                // The overshoot below 0 is carried into the forward pass: -0.02 s becomes 0.02 s.
                t = -t;
                _reversing = false;
                _reachedLastFrame = true;
            } else if (mode == Advance::Update) {
                _reachedLastFrame = true;
                // With reverse play one loop is the way there and back, so it is counted only on
                // the return to 0.
                if (_playedLoopCount < loopCount) ++_playedLoopCount;
                if (_playedLoopCount < loopCount) {
                    t = std::min(total, -t);
                    _reversing = false;
                } else {
                    _allAnimationFinished = true;
                    // _reversing stays set here, so a later update falls below 0 again and is
                    // brought back to 0.
                    t = 0.0f;
                }
            } else {
                ++_playedLoopCount;
                t = -t;
                _reversing = false;
                _reachedLastFrame = true;
                if (_playedLoopCount >= loopCount) {
                    _allAnimationFinished = true;
                    t = 0.0f;
                }
            }
        }
        // A direction of length 0 has nowhere for the clock to go.
        if (total <= 0.0f) t = 0.0f;
        _frameDataNo = selectFrame(t0, t, mode);
    }
    _elapsedTime = t;
    // Read by the next update, which shows the new picture and plays the frame's sounds once.
    _frameChanged = _frameDataNo != before;
    _playedFrameCount300 += dt * 300.0f;
}

// Finds the frame for time t. Moving forwards, it looks from the current frame on; after a wrap or
// while reversing, from frame 0. The first frame whose end lies beyond the time wins: with ends 5,
// 10 and 30, a time of 12 leads from frame 0 straight to frame 2, and the sounds of frame 1 are
// not played.
int AnimationMotion::selectFrame(float t0, float t, Advance mode) const {
    const float time300 = t * 300.0f;
    int start = 0;
    if (t > t0) {
        const float end = static_cast<float>(_currentDirection->getAnimationFrame(_frameDataNo)->getEndFrameCount());
        // A time exactly at the end, say 30 for a frame ending at 30, belongs to the next frame in
        // Update but still to this one in Skip.
        const bool staysInFrame = mode == Advance::Update ? time300 < end : time300 <= end;
        if (staysInFrame) return _frameDataNo;
        start = _frameDataNo + 1;
    }
    const int count = _currentDirection->getAnimationFrameCount();
    for (int i = start; i < count; ++i) {
        if (static_cast<float>(_currentDirection->getAnimationFrame(i)->getEndFrameCount()) > time300) return i;
    }
    // No end lies beyond a clock that stands at the full length, so the current frame stays.
    return _frameDataNo;
}

// --- frame values ---------------------------------------------------------------------------------------

void AnimationMotion::presentFrame(const AnimationFrame& frame, float t0, float dt) {
    const data::FrameData* frameData = frame.getFrameData();
    if (!frameData) return;
    const AnimationFrame* following = _currentDirection->getAnimationFrame(_frameDataNo + 1);
    // The last frame is its own successor, so a linear blend there keeps its values unchanged.
    const AnimationFrame& next = following ? *following : frame;
    const int frame300 = static_cast<int>(t0 * 300.0f);
    const auto value = [&](std::string_view key) { return interpolatedValue(key, frame, next, t0, frame300); };
    const auto byte = [&](std::string_view key) { return interpolatedByte(key, frame, next, t0, frame300); };

    if (_callbacks.spriteFrameFunc && frame.getSpriteFrame() && (_frameChanged || dt == 0.0f))
        _callbacks.spriteFrameFunc(frame.getSpriteFrame(), frame.getRect());
    if (_frameChanged && !_ignoredSound) playFrameSounds(*frameData);
    if (_callbacks.flipXFunc) _callbacks.flipXFunc(frameData->getFlipX());
    if (_callbacks.flipYFunc) _callbacks.flipYFunc(frameData->getFlipY());
    if (_callbacks.alphaFunc) _callbacks.alphaFunc(byte("alpha"));
    if (_callbacks.colorFunc) _callbacks.colorFunc(byte("r"), byte("g"), byte("b"));
    // Scales are stored in percent: 150 gives 1.5.
    if (_callbacks.scaleFunc) _callbacks.scaleFunc(value("scalingX") * 0.01f, value("scalingY") * 0.01f);
    if (_callbacks.rotationFunc) _callbacks.rotationFunc(value("rotation"));
    if (_callbacks.offsetFunc) _callbacks.offsetFunc(value("offsetX"), value("offsetY"));
    if (_callbacks.centerFunc) _callbacks.centerFunc(value("centerX"), value("centerY"));
}

void AnimationMotion::playFrameSounds(const data::FrameData& frameData) const {
    // An Object plays its own sounds. With no node, or one of another type, the cast gives null
    // and AudioManager plays them.
    Object* object = dynamic_cast<Object*>(_objectNode);
    if (frameData.getPlaySe()) {
        if (object)
            object->playSeObject(frameData.getPlaySeId());
        else
            AudioManager::getInstance()->playSe(frameData.getPlaySeId());
    }
    if (frameData.getPlayVoice()) {
        if (object)
            object->playVoiceObject(frameData.getPlayVoiceId());
        else
            AudioManager::getInstance()->playVoice(frameData.getPlayVoiceId());
    }
}

float AnimationMotion::interpolatedValue(std::string_view key, const AnimationFrame& frame,
                                         const AnimationFrame& next, float t0, int frame300) const {
    const float from = getFrameKeyframeValue(frame.getFrameData(), key);
    switch (frame.getFrameData()->getInterpType()) {
        case Interpolate::Linear: {
            const float to = getFrameKeyframeValue(next.getFrameData(), key);
            if (from == to) return to;
            const float start = static_cast<float>(frame.getStartFrameCount()) / 300.0f;
            const float length = static_cast<float>(frame.getEndFrameCount() - frame.getStartFrameCount()) / 300.0f;
            // A frame of length 0 keeps its own values.
            if (length == 0.0f) return from;
            // Kept from passing the frame's end. With values 100 and 200 in a frame of 0.1 s, 0.05
            // s spent gives 150.
            const float spent = std::min(length, t0 - start);
            return static_cast<float>((static_cast<double>(from) * (length - spent) +
                                       static_cast<double>(to) * spent) /
                                      length);
        }
        case Interpolate::Spline:
            return getSplineInterpolate(frame300, _frameDataNo, key);
        default:
            return from;
    }
}

unsigned char AnimationMotion::interpolatedByte(std::string_view key, const AnimationFrame& frame,
                                                const AnimationFrame& next, float t0, int frame300) const {
    const float from = getFrameKeyframeValue(frame.getFrameData(), key);
    switch (frame.getFrameData()->getInterpType()) {
        case Interpolate::Linear: {
            const float to = getFrameKeyframeValue(next.getFrameData(), key);
            if (from == to) return clampToByte(to);
            const float start = static_cast<float>(frame.getStartFrameCount()) / 300.0f;
            const float length = static_cast<float>(frame.getEndFrameCount() - frame.getStartFrameCount()) / 300.0f;
            if (length == 0.0f) return clampToByte(from);
            const float spent = std::min(length, t0 - start);
            // Truncated toward zero; a clock before the frame's start (a
            // reverse start without reverse play) cannot leave 0..255.
            return clampToByte(std::trunc((from * (length - spent) + to * spent) / length));
        }
        case Interpolate::Spline:
            return static_cast<unsigned char>(static_cast<int>(getSplineInterpolate(frame300, _frameDataNo, key)));
        default:
            return clampToByte(from);
    }
}

// Places the frame before, this one, the next and the one after at 0, c, 2c and 3c, where c is
// this frame's length, whatever the lengths of the others. With this frame starting at 30 and the
// next at 50, c is 20, and time 35 reads the curve at 25, a quarter of the way to the next point.
// Neighbours missing at the direction's ends are left out.
float AnimationMotion::getSplineInterpolate(int frame300, int frameIndex, std::string_view key) const {
    if (frameIndex < 0 || !_currentDirection) return 0.0f;
    const AnimationFrame* current = _currentDirection->getAnimationFrame(frameIndex);
    if (!current) return 0.0f;
    const AnimationFrame* next = _currentDirection->getAnimationFrame(frameIndex + 1);
    const auto value = [&](const AnimationFrame* frame) {
        return getFrameKeyframeValue(frame->getFrameData(), key);
    };
    float result = value(current);
    const int start = static_cast<int>(current->getStartFrameCount());
    const int c = next ? static_cast<int>(next->getStartFrameCount()) - start : 0;
    // The last frame and a frame of length 0 give no spacing between points, so they keep their
    // own value.
    if (c != 0) {
        CubicSpline spline;
        if (frameIndex > 0) spline.addPoint(0, value(_currentDirection->getAnimationFrame(frameIndex - 1)));
        spline.addPoint(c, result);
        spline.addPoint(2 * c, value(next));
        if (const AnimationFrame* after = _currentDirection->getAnimationFrame(frameIndex + 2))
            spline.addPoint(3 * c, value(after));
        result = spline.interpolate(static_cast<float>(c + (frame300 - start)));
    }
    // A curve can overshoot its points, so byte values are rounded and held in range here;
    // interpolatedByte relies on this when it casts.
    if (isByteKey(key)) result = std::clamp(std::trunc(result + 0.5f), 0.0f, 255.0f);
    return result;
}

// Looks a value up by name, with flags as 1 or 0. An unknown key gives 0 without a message, so a
// misspelt one shows up only as a wrong value.
float AnimationMotion::getFrameKeyframeValue(const data::FrameData* frameData, std::string_view key) {
    if (!frameData) return 0.0f;
    const data::FrameData& f = *frameData;
    if (key == "frameCount300") return static_cast<float>(f.getFrameCount300());
    if (key == "interpType") return static_cast<float>(static_cast<int>(f.getInterpType()));
    if (key == "playSe") return f.getPlaySe() ? 1.0f : 0.0f;
    if (key == "playSeId") return static_cast<float>(f.getPlaySeId());
    if (key == "playVoice") return f.getPlayVoice() ? 1.0f : 0.0f;
    if (key == "playVoiceId") return static_cast<float>(f.getPlayVoiceId());
    if (key == "centerOrigin") return f.getCenterOrigin() ? 1.0f : 0.0f;
    if (key == "originX") return static_cast<float>(f.getOriginX());
    if (key == "originY") return static_cast<float>(f.getOriginY());
    if (key == "offsetX") return static_cast<float>(f.getOffsetX());
    if (key == "offsetY") return static_cast<float>(f.getOffsetY());
    if (key == "centerX") return static_cast<float>(f.getCenterX());
    if (key == "centerY") return static_cast<float>(f.getCenterY());
    if (key == "scalingX") return static_cast<float>(f.getScalingX());
    if (key == "scalingY") return static_cast<float>(f.getScalingY());
    if (key == "flipX") return f.getFlipX() ? 1.0f : 0.0f;
    if (key == "flipY") return f.getFlipY() ? 1.0f : 0.0f;
    if (key == "rotation") return static_cast<float>(f.getRotation());
    if (key == "alpha") return static_cast<float>(f.getAlpha());
    if (key == "r") return static_cast<float>(f.getR());
    if (key == "g") return static_cast<float>(f.getG());
    if (key == "b") return static_cast<float>(f.getB());
    return 0.0f;
}

// --- fixed frames ---------------------------------------------------------------------------------------

void AnimationMotion::setFixedFrameNo(int index) {
    // A negative index lets the clock run again from where it stands. An index past the end is
    // kept and update limits it to the last frame, but the clock is not moved.
    _fixedFrameNo = index;
    if (!_currentDirection || index < 0) return;
    const AnimationFrame* frame = _currentDirection->getAnimationFrame(index);
    if (!frame) return;
    _fixedFrame = static_cast<int>(frame->getStartFrameCount() / 5);
    _elapsedTime = static_cast<float>(frame->getStartFrameCount()) / 300.0f;
}

void AnimationMotion::setFixedFrame(int frame60) {
    // Negative, so not frozen. It stays that way when frame60 is negative, no direction is set or
    // the direction has no frames.
    _fixedFrameNo = -2;
    _fixedFrame = frame60;
    if (frame60 < 0 || !_currentDirection) return;
    const int count = _currentDirection->getAnimationFrameCount();
    if (count == 0) return;
    // Widened first, so the product cannot overflow an int. Frame 7 becomes 35, which falls in a
    // frame from 30 to 50 and sets the clock to 35/300 s.
    const int64_t time300 = static_cast<int64_t>(frame60) * 5;
    for (int i = 0; i < count; ++i) {
        const AnimationFrame* frame = _currentDirection->getAnimationFrame(i);
        if (frame->getStartFrameCount() <= time300 && time300 < frame->getEndFrameCount()) {
            _fixedFrameNo = i;
            _elapsedTime = static_cast<float>(time300) / 300.0f;
            return;
        }
    }
    // Beyond the end: the last frame, just before its end.
    const uint32_t end = _currentDirection->getAnimationFrame(count - 1)->getEndFrameCount();
    _fixedFrameNo = count - 1;
    // With an end of 50 the clock stands at 49/300 s. The test for 0 keeps the unsigned
    // subtraction from wrapping.
    _elapsedTime = static_cast<float>(end > 0 ? end - 1 : 0) / 300.0f;
}

}  // namespace zerv
