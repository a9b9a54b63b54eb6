#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"

namespace zerv {

class Object;
class OthersLoopCourse;

// Carries an object once round a loop course from the moment it enters the
// loop until it leaves, turning it with the loop. A loop whose record moves
// the object to the end carries it by itself at the speed it came in with;
// otherwise the player must keep steering along the loop, and letting go
// ends the ride at once.
class ObjectLoopMove : public engine::Ref {
public:
    // Null without an object.
    static engine::RefPtr<ObjectLoopMove> create(Object* object);

    // Starts riding the loop, from its end backwards when reverse is set.
    virtual void startMove(OthersLoopCourse* course, bool reverse);
    // One frame of the ride (nothing while idle).
    virtual void update(float dt);
    // Ends the ride: the rotation the object had before comes back.
    virtual void finishMove();
    // A loop is being run.
    virtual bool getMoving() const { return _course != nullptr; }
    // A loop is being run that carries the object by itself.
    virtual bool getMovingAuto() const;

    virtual float getMoveDist() const { return _moveDist; }
    virtual void setMoveDist(float distance) { _moveDist = distance; }
    virtual int getCurrentPointIdx() const { return _currentPointIdx; }
    virtual void setCurrentPointIdx(int index) { _currentPointIdx = index; }
    virtual bool getReverseMove() const { return _reverseMove; }
    virtual void setReverseMove(bool reverse) { _reverseMove = reverse; }
    // The position the loop gave last, engine coordinates.
    virtual const engine::Vec2& getCurrentPos() const { return _currentPos; }
    virtual const engine::Vec2& getMoveVelocity() const { return _moveVelocity; }
    virtual void setMoveVelocity(const engine::Vec2& velocity) { _moveVelocity = velocity; }

protected:
    ObjectLoopMove() = default;
    virtual bool init(Object* object);

    Object* getObject() const { return _object; }

private:
    // Whether the object's input direction (numeric keypad) still steers
    // along the loop.
    bool keepsSteering() const;

    Object* _object = nullptr;            // the owner, not retained
    OthersLoopCourse* _course = nullptr;  // the loop being run, owned by its layer
    float _speed = 0.0f;
    float _startRotation = 0.0f;
    bool _moveToRight = false;
    float _moveDist = 0.0f;
    int _currentPointIdx = 0;
    bool _reverseMove = false;
    engine::Vec2 _currentPos;
    engine::Vec2 _moveVelocity;
};

}  // namespace zerv
