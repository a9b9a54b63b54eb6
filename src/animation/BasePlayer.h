#pragma once

#include <cstdint>
#include <functional>

#include "engine/base/OrderedMap.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {
class Node;
}

namespace zerv {

class AnimationMotion;

namespace data {
class AnimationData;
}

// What the concrete animation players (image, GIF, SpriteStudio) share: the
// animation, one motion state per motion and the current one, and the
// layout values that place the drawn frame (origin, offset, centre, inner
// scale and rotation). It moves no node itself: the resulting position,
// scale and rotation go to three callbacks that the display node installs.
class BasePlayer {
public:
    enum class Type : int {
        None = 0,
        Image = 1,
        SpriteStudio = 2,
        Gif = 3,
    };
    // Keyed by motion id, in the order of the animation's motion list.
    using AnimationMotionList = engine::OrderedMap<int64_t, engine::RefPtr<AnimationMotion>>;
    using PositionCallback = std::function<void(float, float)>;
    using ScaleCallback = std::function<void(float, float)>;
    using RotationCallback = std::function<void(float)>;

    virtual ~BasePlayer();

    // Plays a direction of a motion from `seconds` in (reverse: the clock
    // starts running backwards).
    virtual void play(int motionId, int directionId, float seconds, bool ignoredSound, bool reverse) = 0;

    // The layout values. A new offset, origin or centre moves the drawn
    // frame (position callback); the same value again does nothing.
    // Pixels, y down.
    virtual void setOffset(float x, float y);
    virtual void setOffset(const engine::Vec2& offset) { setOffset(offset.x, offset.y); }
    virtual engine::Vec2 getOffset() const { return _offset; }
    // Engine coordinates, y up.
    virtual void setOrigin(float x, float y);
    virtual void setOrigin(const engine::Vec2& origin) { setOrigin(origin.x, origin.y); }
    virtual engine::Vec2 getOrigin() const { return _origin; }
    // The frame's rotation pivot; pixels, y down.
    virtual void setCenter(float x, float y);
    virtual void setCenter(const engine::Vec2& center) { setCenter(center.x, center.y); }
    virtual engine::Vec2 getCenter() const { return _center; }
    // Shift between animation space and the node (SpriteStudio only).
    virtual void setOriginOffset(const engine::Vec2& offset) { _originOffset = offset; }
    void setOriginOffset(float x, float y) { setOriginOffset(engine::Vec2(x, y)); }
    virtual engine::Vec2 getOriginOffset() const { return _originOffset; }
    // The frame's own scale and rotation; each change goes to its callback.
    virtual void setInnerScale(float x, float y);
    virtual void setInnerScale(const engine::Vec2& scale) { setInnerScale(scale.x, scale.y); }
    virtual engine::Vec2 getInnerScale() const { return _innerScale; }
    virtual void setInnerRotation(float rotation);
    virtual float getInnerRotation() const { return _innerRotation; }

    virtual Type getType() const { return _type; }
    virtual void setType(Type type) { _type = type; }

    // The motion being played; null when none plays.
    virtual AnimationMotion* getCurrentAnimationMotion() const { return _currentAnimationMotion.get(); }
    virtual void setCurrentAnimationMotion(AnimationMotion* motion);
    virtual const AnimationMotionList& getAnimationMotionList() const { return _animationMotionList; }
    virtual void setAnimationMotionList(AnimationMotionList list);
    // Some frame of the animation turns (a non-zero rotation).
    virtual bool getHasRotation() const { return _hasRotation; }
    virtual void setHasRotation(bool hasRotation) { _hasRotation = hasRotation; }

    // Stores the animation and finds whether any of its frames turns.
    void setAnimationData(data::AnimationData* animationData);
    data::AnimationData* getAnimationData() const { return _animationData.get(); }

    // (position + Origin + Offset + Center), offset and centre taken y down.
    engine::Vec2 getRealPosition() const;
    engine::Vec2 getRealScale() const;
    float getRealRotation() const { return _innerRotation + _rotation; }
    void updateRealPosition() const;
    void updateRealScale() const;
    void updateRealRotation() const;
    void setPositionCallback(PositionCallback callback) { _positionCallback = std::move(callback); }
    void setScaleCallback(ScaleCallback callback) { _scaleCallback = std::move(callback); }
    void setRotationCallback(RotationCallback callback) { _rotationCallback = std::move(callback); }

    // The current motion plays that motion and direction.
    bool isNowPlaying(int motionId, int directionId) const;

    // Freezes the current motion on the frame showing at that 1/60 s frame;
    // a negative value releases it, and the next play of the motion goes on
    // from the end of the frame that was frozen.
    virtual void setFixedFrame(int frame60);
    // The current motion's frozen 1/60 s frame; -1 without a motion.
    virtual int getFixedFrame() const;
    // The same by frame index.
    void setFixedFrameNo(int index);
    // The current motion's frozen index + 1; -1 without a motion.
    int getFixedFrameNo() const;

    // The node the frame turns and scales in (the display node's visible
    // control node); not retained.
    void setControlNode(engine::Node* node) { _controlNode = node; }
    engine::Node* getControlNode() const { return _controlNode; }
    // The object whose display node shows this player; every motion plays
    // its frame sounds through it. Cleared by the object when it goes.
    void setObjectNode(engine::Node* node);
    engine::Node* getObjectNode() const { return _objectNode; }

protected:
    BasePlayer();

    // The concrete player's own position, scale and rotation (its node
    // overrides answer these; the node's own fields stay untouched).
    const engine::Vec2& getBasePosition() const { return _position; }
    void setBasePosition(const engine::Vec2& position) { _position = position; }
    const engine::Vec2& getBaseScale() const { return _scale; }
    void setBaseScale(const engine::Vec2& scale) { _scale = scale; }
    float getBaseRotation() const { return _rotation; }
    void setBaseRotation(float rotation) { _rotation = rotation; }
    // Given to the sprite on every play.
    const engine::Vec2& getBaseAnchorPoint() const { return _anchorPoint; }
    void setBaseAnchorPoint(const engine::Vec2& anchor) { _anchorPoint = anchor; }

private:
    // Releases a freeze made on frame `frozenIndex`: the motion goes on
    // from that frame's end at its next play.
    void continueAfterFrozenFrame(AnimationMotion& motion, int frozenIndex) const;

    PositionCallback _positionCallback;
    ScaleCallback _scaleCallback;
    RotationCallback _rotationCallback;
    engine::Vec2 _offset;
    engine::Vec2 _origin;
    engine::Vec2 _center;
    engine::Vec2 _position;
    engine::Vec2 _scale{1.0f, 1.0f};
    engine::Vec2 _innerScale{1.0f, 1.0f};
    float _rotation = 0.0f;
    float _innerRotation = 0.0f;
    Type _type = Type::None;
    engine::RefPtr<data::AnimationData> _animationData;
    engine::RefPtr<AnimationMotion> _currentAnimationMotion;
    AnimationMotionList _animationMotionList;
    engine::Vec2 _originOffset;
    bool _hasRotation = false;
    engine::Node* _controlNode = nullptr;
    engine::Vec2 _anchorPoint;
    engine::Node* _objectNode = nullptr;
};

}  // namespace zerv
