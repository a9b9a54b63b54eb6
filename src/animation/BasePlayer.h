#pragma once

#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace engine {
class Node;
}

namespace zerv {

class AnimationMotion;

// What the concrete animation players (image, GIF, SpriteStudio) share: the
// current motion and the layout values that place the drawn frame (origin,
// offset, inner scale and rotation), the fixed frame and the object that
// owns the display node.
//
// Not built yet: the values are plain fields; nothing plays (play is the
// concrete players'), no callback is called and the fixed frame is only
// stored.
class BasePlayer {
public:
    virtual ~BasePlayer();

    virtual void play(int motionId, int directionId, float seconds, bool ignoredSound, bool reverse) = 0;

    // Pixels, y down.
    virtual void setOffset(const engine::Vec2& offset) { _offset = offset; }
    virtual engine::Vec2 getOffset() const { return _offset; }
    // Engine coordinates, y up.
    virtual void setOrigin(const engine::Vec2& origin) { _origin = origin; }
    virtual engine::Vec2 getOrigin() const { return _origin; }
    virtual void setInnerScale(const engine::Vec2& scale) { _innerScale = scale; }
    virtual engine::Vec2 getInnerScale() const { return _innerScale; }
    virtual void setInnerRotation(float rotation) { _innerRotation = rotation; }
    virtual float getInnerRotation() const { return _innerRotation; }

    // The motion being played; null when none plays.
    virtual AnimationMotion* getCurrentAnimationMotion() const { return _currentAnimationMotion.get(); }
    virtual void setCurrentAnimationMotion(AnimationMotion* motion);

    // The frame (1/60 s) the animation is held at; -1 plays freely.
    virtual void setFixedFrame(int frame60) { _fixedFrame = frame60; }
    virtual int getFixedFrame() const { return _fixedFrame; }

    // The object whose display node shows this player; cleared by the
    // object when it goes.
    void setObjectNode(engine::Node* node) { _objectNode = node; }
    engine::Node* getObjectNode() const { return _objectNode; }

protected:
    BasePlayer();

private:
    engine::Vec2 _offset;
    engine::Vec2 _origin;
    engine::Vec2 _innerScale{1.0f, 1.0f};
    float _innerRotation = 0.0f;
    engine::RefPtr<AnimationMotion> _currentAnimationMotion;
    int _fixedFrame = -1;
    engine::Node* _objectNode = nullptr;
};

}  // namespace zerv
