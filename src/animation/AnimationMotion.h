#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "animation/AnimationDirection.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Rect.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Node;
class SpriteFrame;
}  // namespace engine

namespace zerv {

namespace data {
class FrameData;
class MotionData;
class ResourceInfoData;
}  // namespace data

// The playing state of one motion: which direction plays, where its clock
// stands (seconds into the direction), loops and reverse play, a frozen
// frame, and the frame values it pushes into the callbacks of the player
// that shows it.
//
// update(dt) first presents the state the previous update left (values
// interpolated at that clock position, timelines evaluated there) and then
// moves the clock; play ends with update(0), so a new motion shows its
// first frame at once.
class AnimationMotion : public engine::Ref {
public:
    // Keyed by direction id, in the order of the motion's direction list.
    using AnimationDirectionList = engine::OrderedMap<int64_t, engine::RefPtr<AnimationDirection>>;

    // What the player that shows the motion receives; an empty callback is
    // skipped.
    struct Callbacks {
        // The frame's image cell and its rectangle; (null, zero) for a
        // direction without frames.
        std::function<void(engine::SpriteFrame*, const engine::Rect&)> spriteFrameFunc;
        std::function<void(bool)> flipXFunc;
        std::function<void(bool)> flipYFunc;
        std::function<void(unsigned char)> alphaFunc;
        std::function<void(unsigned char, unsigned char, unsigned char)> colorFunc;
        // Factors (the data's percentages / 100).
        std::function<void(float, float)> scaleFunc;
        // Degrees.
        std::function<void(float)> rotationFunc;
        // Pixels, y down.
        std::function<void(float, float)> offsetFunc;
        // The rotation pivot, pixels, y down.
        std::function<void(float, float)> centerFunc;
    };

    // Null when a direction cannot be made.
    static engine::RefPtr<AnimationMotion> create(data::MotionData* motionData,
                                                  data::ResourceInfoData* resourceInfo);

    // Starts the direction from its beginning (unless the position is kept,
    // see setKeepPlayPosition). An unknown direction id leaves the motion
    // idle.
    void play(int directionId);
    // The same, fast-forwarded by `seconds` in steps of the director's
    // animation interval; `reverse` starts the clock running backwards.
    void play(int directionId, float seconds, bool reverse);
    // Idle again; the callbacks are dropped.
    void stop();
    // dt in seconds. Nothing happens while idle or ignored.
    void update(float dt);
    bool isRunning() const { return _currentDirection != nullptr; }

    AnimationDirection* getAnimationDirection(int id) const;
    // The first direction whose data has exactly that name.
    AnimationDirection* getAnimationDirection(const std::string& name) const;
    int getAnimationDirectionCount() const { return static_cast<int>(_animationDirectionList.size()); }

    // One direction length has been played since play (loops and reversal
    // aside). Asked while a direction is current.
    bool isAnimationFinished() const;
    // Every loop of a finite motion has been played.
    bool isAllAnimationFinished() const { return _allAnimationFinished; }

    // Freezes the frame with that index of the current direction (its
    // start becomes the clock); a negative index releases the freeze.
    void setFixedFrameNo(int index);
    int getFixedFrameNo() const { return _fixedFrameNo; }
    // Freezes the frame showing at that 1/60 s frame (the last frame when
    // beyond the end); a negative value releases the freeze.
    void setFixedFrame(int frame60);
    int getFixedFrame() const { return _fixedFrame; }

    // The object whose sound playback the frames' sounds go through; null
    // plays them on the audio manager directly.
    void setObjectNode(engine::Node* node) { _objectNode = node; }
    engine::Node* getObjectNode() const { return _objectNode; }
    // The motion data's name.
    const std::string& getName() const;

    void setCallbacks(Callbacks callbacks) { _callbacks = std::move(callbacks); }
    const Callbacks& getCallbacks() const { return _callbacks; }

    virtual const AnimationDirectionList& getAnimationDirectionList() const { return _animationDirectionList; }
    virtual void setAnimationDirectionList(AnimationDirectionList list) { _animationDirectionList = std::move(list); }
    virtual data::MotionData* getMotionData() const { return _motionData.get(); }
    virtual void setMotionData(data::MotionData* motionData);
    // The direction being played; null while idle.
    virtual AnimationDirection* getCurrentDirection() const { return _currentDirection.get(); }
    virtual void setCurrentDirection(AnimationDirection* direction);
    virtual int getFrameDataNo() const { return _frameDataNo; }
    virtual void setFrameDataNo(int index) { _frameDataNo = index; }
    // An ignored motion does not advance (the object's animation pause).
    virtual bool getIgnored() const { return _ignored; }
    virtual void setIgnored(bool ignored) { _ignored = ignored; }
    // Frames start no sounds.
    virtual bool getIgnoredSound() const { return _ignoredSound; }
    virtual void setIgnoredSound(bool ignored) { _ignoredSound = ignored; }
    // The last update wrapped around or hit an end of the direction.
    virtual bool getReachedLastFrame() const { return _reachedLastFrame; }

    // Seconds into the current direction.
    float getElapsedTime() const { return _elapsedTime; }
    void setElapsedTime(float seconds) { _elapsedTime = seconds; }
    uint32_t getPlayedLoopCount() const { return _playedLoopCount; }
    // The frame index changed in the last update.
    bool getFrameChanged() const { return _frameChanged; }
    // The clock runs backwards.
    bool getReversing() const { return _reversing; }
    // Time played since play (1/300 s), loops included.
    float getPlayedFrameCount300() const { return _playedFrameCount300; }
    void setPlayedFrameCount300(float count) { _playedFrameCount300 = count; }
    // The next play keeps the clock and the counters.
    bool getKeepPlayPosition() const { return _keepPlayPosition; }
    void setKeepPlayPosition(bool keep) { _keepPlayPosition = keep; }

    ~AnimationMotion() override;

protected:
    AnimationMotion();
    virtual bool init(data::MotionData* motionData, data::ResourceInfoData* resourceInfo);

private:
    // The rules that differ between update and the fast-forward of play.
    enum class Advance { Update, Skip };

    void resetPlayPosition();
    // Moves the clock by dt (steps 8 to 10 of an update); skipOneFrame is
    // the fast-forward form.
    void advanceClock(float dt, Advance mode);
    void skipOneFrame(float dt);
    // The frame index for the clock t after the clock moved from t0.
    int selectFrame(float t0, float t, Advance mode) const;
    void presentFrame(const AnimationFrame& frame, float t0, float dt);
    void playFrameSounds(const data::FrameData& frameData) const;
    // The value of key for the current frame at the clock t0.
    float interpolatedValue(std::string_view key, const AnimationFrame& frame, const AnimationFrame& next,
                            float t0, int frame300) const;
    unsigned char interpolatedByte(std::string_view key, const AnimationFrame& frame,
                                   const AnimationFrame& next, float t0, int frame300) const;
    float getSplineInterpolate(int frame300, int frameIndex, std::string_view key) const;
    static float getFrameKeyframeValue(const data::FrameData* frameData, std::string_view key);

    Callbacks _callbacks;
    AnimationDirectionList _animationDirectionList;
    engine::RefPtr<data::MotionData> _motionData;
    engine::RefPtr<AnimationDirection> _currentDirection;
    int _frameDataNo = 0;
    bool _ignored = false;
    bool _ignoredSound = false;
    int _fixedFrameNo = -2;
    int _fixedFrame = -1;
    bool _allAnimationFinished = false;
    bool _reachedLastFrame = false;
    float _elapsedTime = 0.0f;
    uint32_t _playedLoopCount = 0;
    bool _frameChanged = false;
    bool _reversing = false;
    float _playedFrameCount300 = 0.0f;
    bool _keepPlayPosition = false;
    engine::Node* _objectNode = nullptr;
};

}  // namespace zerv
