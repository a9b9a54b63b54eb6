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
// input direction, the three speed percentages of the current action (set
// at once), the jump duration and the ignore flags; update computes nothing
// (the displacement stays as it was set, (0, 0) from the start).
class ObjectMovement : public engine::Ref {
public:
    // A speed percentage of the current action, eased when the action
    // changes.
    class TimerFloat : public EventTimer {
    public:
        static engine::RefPtr<TimerFloat> create(float value);

        float getValue() const { return _value; }
        // Moves the value to target over the seconds.
        void setValue(float target, float seconds);
        // The value as a rate (percent x 0.01).
        float getRate() const { return _value * 0.01f; }

    private:
        TimerFloat() = default;

        float _value = 0.0f;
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
};

}  // namespace zerv
