#pragma once

#include "data/EventTimer.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Object;

// The movement model of one object: each frame it turns the object's
// settings, its current action, the input direction, gravity and water and
// the tiles it touches into one displacement (moveX, moveY, engine
// coordinates, pixels per frame) that the object applies and the wall pass
// corrects.
//
// Not built yet: the model keeps its direction (with the previous one), its
// input direction, the three speed percentages of the current action (eased
// by their timers, which nothing advances yet), the jump duration, the
// vertical velocity with the values an action change hands to the jump-top
// test, and the ignore flags; update computes nothing (the displacement
// stays as it was set, (0, 0) from the start). No forced move or direction
// lock is ever active.
class ObjectMovement : public engine::Ref {
public:
    // A speed percentage of the current action, eased linearly from its old
    // target to a new one when the action changes.
    class TimerFloat : public EventTimer {
    public:
        static engine::RefPtr<TimerFloat> create(float value);
        TimerFloat(const TimerFloat&) = delete;
        TimerFloat& operator=(const TimerFloat&) = delete;

        float getValue() const { return _value; }
        // The value the timer runs to (the value itself when idle).
        float getTarget() const { return isProcessing() ? _target : _value; }
        float getPrevValue() const { return _prevValue; }
        // Moves the value to target over the seconds, starting from the old
        // target; at once for 0 seconds. Nothing when target is already the
        // one the timer runs to.
        void setValue(float target, float seconds);
        // The value as a rate (percent x 0.01).
        float getRate() const { return _value * 0.01f; }
        // One step of a run, at the timer's elapsed time (the processing
        // callback).
        void step();

    private:
        TimerFloat() = default;

        float _value = 0.0f;
        float _target = 0.0f;
        float _start = 0.0f;
        float _prevValue = 0.0f;
    };

    // Null without an object.
    static engine::RefPtr<ObjectMovement> create(Object* object);
    ~ObjectMovement() override;

    virtual bool init(Object* object);
    // One frame: computes moveX and moveY.
    virtual void update(float dt);

    virtual float getMoveX() const { return _moveX; }
    virtual void setMoveX(float moveX) { _moveX = moveX; }
    virtual float getMoveY() const { return _moveY; }
    virtual void setMoveY(float moveY) { _moveY = moveY; }
    virtual const engine::Vec2& getDirectionOld() const { return _directionOld; }
    virtual bool getIgnoredJump() const { return _ignoredJump; }
    virtual void setIgnoredJump(bool ignored) { _ignoredJump = ignored; }
    virtual bool getIgnoredGravity() const { return _ignoredGravity; }
    virtual void setIgnoredGravity(bool ignored) { _ignoredGravity = ignored; }
    virtual TimerFloat* getMoveSpeed() const { return _moveSpeed.get(); }
    virtual TimerFloat* getUpDownMoveSpeed() const { return _upDownMoveSpeed.get(); }
    virtual TimerFloat* getTurnSpeed() const { return _turnSpeed.get(); }
    virtual float getJumpDuration() const { return _jumpDuration; }
    virtual void setJumpDuration(float seconds) { _jumpDuration = seconds; }

    // Vertical velocity (engine orientation, pixels per frame). An action
    // change while jumping zeroes it and keeps the old one for the next
    // jump-top test.
    virtual float getVertVelocity() const { return _vertVelocity; }
    virtual void setVertVelocity(float velocity) { _vertVelocity = velocity; }
    virtual bool getKeepJumping() const { return _keepJumping; }
    virtual void setKeepJumping(bool keep) { _keepJumping = keep; }
    virtual float getKeepVertVelocity() const { return _keepVertVelocity; }
    virtual void setKeepVertVelocity(float velocity) { _keepVertVelocity = velocity; }
    // The push of the current direction, reset when the action changes.
    virtual const engine::Vec2& getDirectionForce() const { return _directionForce; }
    virtual void setDirectionForce(const engine::Vec2& force) { _directionForce = force; }
    // A forced move runs or the direction is locked.
    virtual bool isForceMoving() const { return false; }
    virtual bool getDirectionLock() const { return false; }

    // The commanded direction; setting it keeps the previous one.
    void setDirection(const engine::Vec2& direction);
    const engine::Vec2& getDirection() const { return _direction; }
    // The direction read from the controller.
    void setInputDirection(const engine::Vec2& direction) { _inputDirection = direction; }
    const engine::Vec2& getInputDirection() const { return _inputDirection; }

protected:
    ObjectMovement() = default;

private:
    Object* _object = nullptr;  // the owner, not retained
    float _moveX = 0.0f;
    float _moveY = 0.0f;
    engine::Vec2 _direction;
    engine::Vec2 _directionOld;
    bool _directionOldXTaken = false;
    bool _directionOldYTaken = false;
    engine::Vec2 _inputDirection;
    bool _ignoredJump = false;
    bool _ignoredGravity = false;
    engine::RefPtr<TimerFloat> _moveSpeed;
    engine::RefPtr<TimerFloat> _upDownMoveSpeed;
    engine::RefPtr<TimerFloat> _turnSpeed;
    float _jumpDuration = 0.0f;
    float _vertVelocity = 0.0f;
    bool _keepJumping = false;
    float _keepVertVelocity = 0.0f;
    engine::Vec2 _directionForce;
};

}  // namespace zerv
