/*
 * Works out an object's displacement for each frame from walking, jumping, gravity and water, and
 * keeps its jumping, falling and floor states in step. update adds the parts up, checks ceiling,
 * jump top and floor in that order, and then lets a forced move, a course or an automatic loop
 * replace the result. _vertVelocity carries the jump and fall speed from one frame to the next,
 * while _moveX and _moveY hold the frame's result. The direction setters and resets work between
 * those frames, keeping the earlier direction in _directionOld. Wall values and speed timers
 * change only at the end of the frame.
 */
#include "object/ObjectMovement.h"

#include <cmath>

#include "data/ObjectActionData.h"
#include "data/ObjectData.h"
#include "data/PlayObjectData.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectCourseMove.h"
#include "object/ObjectLoopMove.h"

namespace zerv {

using data::EnumObjectSystemVariable;

namespace {

// The processing callback of a speed timer.
struct TimerFloatStep {
    // Not retained. A copied callback still points at the timer it was made for, which is why
    // takeOver has to rebind it.
    ObjectMovement::TimerFloat* timer;
    void operator()(float) const { timer->step(); }
};

// Wall sides.
constexpr int UP = 1;
constexpr int LEFT = 2;
constexpr int RIGHT = 4;
constexpr int DOWN = 8;

// The floor side (in the gravity direction) and the ceiling side (against
// it) of a gravity direction; the larger component wins, the vertical one
// on ties.
void floorAndCeilingBits(const engine::Vec2& n, int* floor, int* ceiling) {
    // For (0.8, -0.6) the floor is RIGHT and the ceiling LEFT; for (0.6, -0.8) they are DOWN and
    // UP. Without gravity both are 0, so no wall bit can match them.
    const bool sideways = std::fabs(n.x) > std::fabs(n.y);
    if (n.y < 0.0f) {
        *floor = sideways ? (n.x < 0.0f ? LEFT : RIGHT) : DOWN;
        *ceiling = sideways ? (n.x < 0.0f ? RIGHT : LEFT) : UP;
    } else if (n.y > 0.0f) {
        *floor = sideways ? (n.x < 0.0f ? LEFT : RIGHT) : UP;
        *ceiling = sideways ? (n.x < 0.0f ? RIGHT : LEFT) : DOWN;
    } else if (n.x != 0.0f) {
        *floor = n.x > 0.0f ? RIGHT : LEFT;
        *ceiling = n.x > 0.0f ? LEFT : RIGHT;
    } else {
        *floor = 0;
        *ceiling = 0;
    }
}

}  // namespace

// --- records ---------------------------------------------------------------------------------

engine::RefPtr<ObjectMovement::Value> ObjectMovement::Value::create(float value) {
    return engine::RefPtr<Value>(new Value(value));
}

// A held value keeps its request pending, so the reset takes effect at the first call after the
// hold is gone.
void ObjectMovement::Value::applyReset() {
    if (_held || !_resetRequested) return;
    _value = _initialValue;
    _resetRequested = false;
}

engine::RefPtr<ObjectMovement::TimerFloat> ObjectMovement::TimerFloat::create(float value) {
    engine::RefPtr<TimerFloat> timer(new TimerFloat());
    timer->_value = value;
    // With start and target equal, step keeps returning this value until setValue gives a new
    // target.
    timer->_target = value;
    timer->_start = value;
    timer->_prevValue = value;
    timer->setProcessingFunc(TimerFloatStep{timer.get()});
    return timer;
}

// Blends linearly from start to target: from 2 to 10 over a duration of 4, an elapsed time of 1
// gives (3 * 2 + 1 * 10) / 4 = 4. A duration of 0 or less takes the target directly, which also
// avoids dividing by zero.
void ObjectMovement::TimerFloat::step() {
    _prevValue = _value;
    const float duration = getDuration();
    const float elapsed = getElapsed();
    if (_start == _target || duration <= 0.0f || elapsed >= duration)
        _value = _target;
    else
        _value = ((duration - elapsed) * _start + elapsed * _target) / duration;
}

// Asking again for the current target returns early, so a change in progress is not restarted by
// repeated calls. A new change starts from the previous target, not from the value reached so far,
// and with no duration the value is set at once.
void ObjectMovement::TimerFloat::setValue(float target, float seconds) {
    const float old = getTarget();
    if (target == old) return;
    _start = old;
    _value = old;
    _target = target;
    if (seconds <= 0.0f) _value = target;
    start(seconds);
}

void ObjectMovement::TimerFloat::takeOver(const TimerFloat& other) {
    EventTimer::operator=(other);
    // The callbacks taken from the other timer would step that timer, so they are pointed at this
    // one.
    rebindCallbacks<TimerFloatStep>(processingFuncs(), this);
    _value = other._value;
    _target = other._target;
    _start = other._start;
    _prevValue = other._prevValue;
}

// --- creation ----------------------------------------------------------------------------------

engine::RefPtr<ObjectMovement> ObjectMovement::create(Object* object) {
    engine::RefPtr<ObjectMovement> movement(new ObjectMovement());
    return movement->init(object) ? movement : nullptr;
}

ObjectMovement::~ObjectMovement() = default;

bool ObjectMovement::init(Object* object) {
    if (!object) return false;
    _object = object;
    _wallMoveSpeed = Value::create(0.0f);
    _wallJump = Value::create(0.0f);
    // isAcceleration reads _object, so the object must be set before this line.
    _wallSlip = Value::create(isAcceleration() ? 50.0f : 0.0f);
    _wallGravityEffect = Value::create(100.0f);
    _direction = engine::Vec2::ZERO;
    _directionForce = engine::Vec2::ZERO;
    _forceMove = ForceMove::create(object);
    _wallFriction = Value::create(0.0f);
    _moveSpeed = TimerFloat::create(0.0f);
    _upDownMoveSpeed = TimerFloat::create(0.0f);
    _turnSpeed = TimerFloat::create(0.0f);
    _objectMoveLiftList = std::make_unique<ObjectPointerList>();
    return _forceMove != nullptr;
}

// --- settings ----------------------------------------------------------------------------------

bool ObjectMovement::isAcceleration() const {
    const data::ObjectData* objectData = _object->getObjectData();
    if (!objectData) return false;
    // Each move type has its own acceleration flag; an unknown type counts as not accelerating.
    switch (static_cast<int>(objectData->getMoveType())) {
        case 0: return objectData->getNormalAccelMove();
        case 1: return objectData->getTankAccelMove();
        case 2: return objectData->getCarAccelMove();
        default: return false;
    }
}

// Only objects of the Player group can move freely, and only while their FreeMove switch is on.
// Missing data counts as off.
bool ObjectMovement::isFreeMovingEnabled() const {
    const data::ObjectData* objectData = _object->getObjectData();
    const data::PlayObjectData* play = _object->getPlayObjectData();
    if (!objectData || !play || objectData->getGroup() != data::ObjectData::EnumObjGroup::Player) return false;
    const data::PlaySwitchData* freeMove =
        play->getSwitchData(static_cast<int>(data::EnumObjectSystemSwitch::FreeMove));
    return freeMove && freeMove->getValue();
}

float ObjectMovement::getTimeScale(float) const {
    return _object->getTimeScale();
}

// A variable that cannot be found reads as 0.
float ObjectMovement::variable(int id) const {
    const data::PlayObjectData* play = _object->getPlayObjectData();
    const data::PlayVariableData* record = play ? play->getVariableData(id) : nullptr;
    return record ? static_cast<float>(record->getValue()) : 0.0f;
}

// --- the frame ---------------------------------------------------------------------------------

void ObjectMovement::update(float dt) {
    Object* object = _object;
    const data::ObjectData* objectData = object->getObjectData();

    _moveSideBit = 0;
    _canMoveLift = false;
    // The jump top test below compares this with the new velocity. A kept velocity stands in for
    // the stored one for a single frame, as the flag is cleared right after.
    const engine::Vec2 previousVert = _keepJumping ? _keepVertVelocity : _vertVelocity;
    _keepJumping = false;
    // Both states are read before jump runs, since jumpStarted is found by comparing the jumping
    // state before and after it.
    const bool wasJumping = object->getJumping();
    const bool wasFalling = object->getFalling();

    engine::Vec2 m = move(dt);
    const engine::Vec2 j = jump(dt);
    engine::Vec2 g = gravity(dt);
    const float w = water();
    const float ts = getTimeScale(dt);

    bool jumpStarted = !wasJumping && object->getJumping();
    const engine::Vec2 a = (j + g) * w;

    // The stored velocity was built up under the old time scale, so it is converted: going from 1
    // to 0.5 turns -8 into -4. A previous scale of 0 gives 0 instead of a division by zero. A jump
    // that is just starting or still has its own push is left alone.
    if (_preTimeScale != ts) {
        if ((!jumpStarted && wasJumping && j == engine::Vec2::ZERO) || wasFalling)
            _vertVelocity = _vertVelocity * (_preTimeScale == 0.0f ? 0.0f : ts / _preTimeScale);
        _preTimeScale = ts;
    }
    engine::Vec2 v = _vertVelocity + a;
    _gravity = g;

    const engine::Vec2 n = g.getNormalized();
    if (objectData && objectData->getLimitFalldownAmount()) limitFallSpeed(n, ts, &v);

    int floorBit = 0;
    int ceilingBit = 0;
    floorAndCeilingBits(n, &floorBit, &ceilingBit);
    if (n.y < 0.0f) _canMoveLift = true;
    // Slopes are tested only against an upper or lower side, so this bit ignores a sideways pull
    // even when that is the stronger one.
    const int verticalCeilingBit = n.y > 0.0f ? DOWN : (n.y < 0.0f ? UP : 0);

    // A ceiling ends the rise at once: the object falls from this frame.
    if (hitsCeiling(ceilingBit, verticalCeilingBit) && object->getJumping() &&
        ((j.y <= 0.0f && g.y > 0.0f) || (j.y >= 0.0f && g.y < 0.0f))) {
        // A jump that starts under a ceiling gets a pull of at least 0.6, so a gravity of length
        // 0.2 is raised to 0.6 in the same direction.
        if (jumpStarted && g.length() < 0.6f) g = n * 0.6f;
        // Replaces the whole velocity, so nothing of the rise is carried into the next frame.
        v = g;
    }

    // Falling along a side wall does not push into it.
    if (wasFalling && n != engine::Vec2::ZERO) {
        const int tileBits = object->getTileWallBit();
        if (((tileBits & RIGHT) && m.x > 0.0f) || ((tileBits & LEFT) && m.x < 0.0f) ||
            object->getReturnedPos().x != 0.0f)
            m.x = 0.0f;
    }

    // Falling: the velocity points down in the frame of the scene's gravity.
    bool falling = false;
    // A positive dot product means the velocity has a part along the scene's gravity. Without
    // scene gravity, or with no velocity, the object does not count as falling here.
    const engine::Vec2 sceneGravity = object->getSceneGravity();
    if (sceneGravity != engine::Vec2::ZERO && v != engine::Vec2::ZERO)
        falling = v.dot(sceneGravity.getNormalized()) > 0.0f;

    if (object->getJumping()) {
        bool jumpTop = false;
        // The top is where the vertical velocity changes sign, for example from 0.3 to -0.2. A
        // previous velocity of 0 passes the test with either sign, so the starting frame is
        // skipped unless the object already falls; otherwise a jump from rest would end at once.
        if (!jumpStarted || falling)
            jumpTop = (previousVert.y >= 0.0f && v.y <= 0.0f) || (previousVert.y <= 0.0f && v.y >= 0.0f);
        object->setJumpTop(jumpTop);
        if (jumpTop) {
            object->setJumping(false);
            _jumpStartFloor = false;
            // Cleared before land, which refuses a floor while a jump is starting.
            jumpStarted = false;
        }
    }

    land(floorBit, jumpStarted, &falling, &v);

    _moveX = m.x + v.x;
    _moveY = m.y + v.y;

    // From here on each active source replaces the move of the one before: a course overrides a
    // forced move, and an automatic loop overrides both. They also zero the velocity, so no fall
    // speed builds up behind them.
    _forceMove->update(dt);
    if (_forceMove->getActive()) {
        const engine::Vec2 forced = _forceMove->getMove();
        _moveX = forced.x;
        _moveY = forced.y;
        v = engine::Vec2::ZERO;
    }
    if (ObjectCourseMove* course = object->getObjectCourseMove()) {
        course->update(dt);
        if (course->isMoving()) {
            _moveX = course->getMove().x;
            _moveY = course->getMove().y;
            v = engine::Vec2::ZERO;
        }
    }
    // ObjectLoopMove sets the object's position itself, so any move added here would come on top
    // of it.
    if (const ObjectLoopMove* loop = object->getObjectLoopMove(); loop && loop->getMovingAuto()) {
        _moveX = 0.0f;
        _moveY = 0.0f;
        v = engine::Vec2::ZERO;
    }
    // The probe may stop the object: it zeroes the move and the vertical
    // velocity it finds in the fields.
    _vertVelocity = v;
    updateObjectTemplateMove(engine::Vec2(_moveX, _moveY), g);
    // Read back because the probe may have cleared the field.
    v = _vertVelocity;
    bool onFloor = object->getOnFloor();
    // The floor and falling states go in by pointer and may come back changed, so they are stored
    // on the object only afterwards.
    pushPhysicsObjects(m + v, &onFloor, &falling);
    object->setOnFloor(onFloor);

    object->setFalling(falling);
    _vertVelocity = v;
    // Requested resets wait until here, so the whole frame works with the same wall values.
    for (Value* value : {_wallMoveSpeed.get(), _wallJump.get(), _wallSlip.get(), _wallGravityEffect.get(),
                         _wallFriction.get()})
        value->applyReset();
    // The timers step last, so a speed they reach now is first used by the next frame's move.
    for (TimerFloat* timer : {_moveSpeed.get(), _upDownMoveSpeed.get(), _turnSpeed.get()}) timer->update(dt);
}

// Caps only the part of the velocity that points the same way as gravity. With n (0, -1), a
// velocity of (3, -20) and a limit of 12, the part along is (0, -20) and the result (3, -12). A
// rising object has no such part and keeps its speed.
void ObjectMovement::limitFallSpeed(const engine::Vec2& n, float ts, engine::Vec2* v) const {
    const engine::Vec2 along((n.x > 0.0f) == (v->x > 0.0f) && n.x != 0.0f && v->x != 0.0f ? std::fabs(n.x) * v->x
                                                                                       : 0.0f,
                             (n.y > 0.0f) == (v->y > 0.0f) && n.y != 0.0f && v->y != 0.0f ? std::fabs(n.y) * v->y
                                                                                       : 0.0f);
    // The caller must have checked the object data, as it is read here without a null test. The
    // limit is scaled by ts to match the scaled velocity.
    const float limit = static_cast<float>(_object->getObjectData()->getMaxFalldownAmount()) * ts;
    if (along.length() > limit) *v = *v - along + n * limit;
}

bool ObjectMovement::hitsCeiling(int ceilingBit, int verticalCeilingBit) const {
    const data::ObjectData* objectData = _object->getObjectData();
    if (!objectData) return false;
    // Walls and hitboxes are two separate settings; with both off no ceiling ends a jump.
    if (objectData->getFallOnCollideWithWall() &&
        ((_object->getTileWallBit() & ceilingBit) != 0 || (_object->getSlopeBit() & verticalCeilingBit) != 0))
        return true;
    const ObjectPointerList* up = _object->getUpWallObjectList();
    return objectData->getFallOnCollideWithHitbox() && up && !up->empty();
}

void ObjectMovement::land(int floorBit, bool jumpStarted, bool* falling, engine::Vec2* v) {
    Object* object = _object;
    const bool wasOnFloor = object->getOnFloor();
    // The previous floor state is saved before the flags are cleared; they are set again below
    // only if a floor is found.
    object->setOnFloorOld(wasOnFloor);
    object->setOnFloor(false);
    object->setOnTileFloor(false);
    object->setOnObjectFloor(false);
    object->setOnSlopeFloor(false);
    const bool onTile = (object->getTileWallBit() & floorBit) != 0;
    const bool onObject = (object->getObjectSameLayerWallBit() & floorBit) != 0;
    const bool onSlope = (object->getSlopeBit() & floorBit) != 0;
    if (!onTile && !onObject && !onSlope) {
        // Once no floor is touched, the jump has left the ground and the next contact may count as
        // a landing.
        _jumpStartFloor = false;
        return;
    }
    // A jump from the floor still touches it in its first frames. Landing here would stop the jump
    // before it leaves the ground.
    if (jumpStarted || _jumpStartFloor) return;
    *falling = false;
    object->setOnFloor(true);
    object->setOnTileFloor(onTile);
    object->setOnObjectFloor(onObject);
    object->setOnSlopeFloor(onSlope);
    // The velocity is dropped only from the second frame on the floor; the frame of landing keeps
    // it, so the object still makes that last move.
    if (wasOnFloor) *v = engine::Vec2::ZERO;
}

// --- directions --------------------------------------------------------------------------------

void ObjectMovement::setDirection(const engine::Vec2& direction) {
    // Read before the change, as getDirection would give the new direction afterwards.
    _directionOld = getDirection();
    _direction = direction;
    clearDirectionOldTaken();
}

void ObjectMovement::setDirectionForce(const engine::Vec2& direction, bool keep) {
    _directionOld = getDirection();
    _directionForce = direction;
    _directionForceFlag = true;
    clearDirectionOldTaken();
    // When set, resetX and resetY stop the object without clearing its direction.
    _keepDirectionForce = keep;
}

void ObjectMovement::resetDirectionForce() {
    // Taken before the forced direction is cleared, so the old direction can still record it.
    const engine::Vec2 current = getDirection();
    // An axis already recorded by resetX or resetY keeps that value, since the current direction
    // may have been zeroed since.
    if (!_directionOldXTaken) {
        _directionOld.x = current.x;
        _directionOldXTaken = true;
    }
    if (!_directionOldYTaken) {
        _directionOld.y = current.y;
        _directionOldYTaken = true;
    }
    _directionForce = engine::Vec2::ZERO;
    _directionForceFlag = false;
    _keepDirectionForce = false;
    _distanceMoveFlag = false;
    _distanceMoveSum = engine::Vec2::ZERO;
    _distanceMoveLimit = 0.0f;
    _distanceMax = -1.0f;
}

// Lets the next stop record the old direction again, separately for each axis.
void ObjectMovement::clearDirectionOldTaken() {
    _directionOldXTaken = false;
    _directionOldYTaken = false;
}

void ObjectMovement::setInputDirection(const engine::Vec2& direction) {
    _inputDirection = direction;
    // Ordinary input cancels a forced input direction; the forced vector itself stays but its flag
    // is off.
    _inputDirectionForceFlag = false;
}

void ObjectMovement::setInputDirectionForce(const engine::Vec2& direction) {
    _inputDirectionForce = direction;
    _inputDirectionForceFlag = true;
}

void ObjectMovement::resetInputDirectionForce() {
    _inputDirectionForce = engine::Vec2::ZERO;
    _inputDirectionForceFlag = false;
}

void ObjectMovement::setDisplayDistanceMove(const engine::Vec2& direction, float distance) {
    _directionOld = getDirection();
    _directionForce = direction;
    _directionForceFlag = true;
    clearDirectionOldTaken();
    _keepDirectionForce = false;
    _distanceMoveFlag = true;
    // The distance is counted from zero again, so a new call does not inherit what an earlier one
    // covered.
    _distanceMoveSum = engine::Vec2::ZERO;
    _distanceMoveLimit = distance;
}

// --- stops -------------------------------------------------------------------------------------

void ObjectMovement::takeOverState(const ObjectMovement& source) {
    _moveX = source._moveX;
    _moveY = source._moveY;
    _moveVelocity = source._moveVelocity;
    // The parts are created anew from their vector and angle, so the two objects do not share
    // elements that one of them might change.
    _moveVelocityList.clear();
    for (const engine::RefPtr<MoveElement>& part : source._moveVelocityList) {
        if (part) _moveVelocityList.push_back(MoveElement::create(part->getVector(), part->getAngle()));
    }
    _vertVelocity = source._vertVelocity;
    _direction = source._direction;
    _directionForce = source._directionForce;
    _directionForceFlag = source._directionForceFlag;
    _directionOldXTaken = source._directionOldXTaken;
    _directionOldYTaken = source._directionOldYTaken;
    _keepDirectionForce = source._keepDirectionForce;
    _directionOld = source._directionOld;
    _inputDirection = source._inputDirection;
    _inputDirectionForce = source._inputDirectionForce;
    _inputDirectionForceFlag = source._inputDirectionForceFlag;
    _slipAcceleration = source._slipAcceleration;
    _slipVelocity = source._slipVelocity;
    _slipVelocityMax = source._slipVelocityMax;
    _ignoredJump = source._ignoredJump;
    _ignoredGravity = source._ignoredGravity;
    // Each object keeps its own timers and copies only their state, which leaves the callbacks
    // bound to the right timer.
    _moveSpeed->takeOver(*source._moveSpeed);
    _upDownMoveSpeed->takeOver(*source._upDownMoveSpeed);
    _turnSpeed->takeOver(*source._turnSpeed);
    _fixedJumpDirectionId = source._fixedJumpDirectionId;
    _preTimeScale = source._preTimeScale;
    _timeScaleZeroFlag = source._timeScaleZeroFlag;
    _jumpDuration = source._jumpDuration;
    _jumpStartFloor = source._jumpStartFloor;
    _keepJumping = source._keepJumping;
    _keepVertVelocity = source._keepVertVelocity;
    _moveSideBit = source._moveSideBit;
    _distanceMax = source._distanceMax;
    _movedDistance = source._movedDistance;
    _distanceMoveFlag = source._distanceMoveFlag;
    _distanceMoveSum = source._distanceMoveSum;
    _distanceMoveLimit = source._distanceMoveLimit;
}

void ObjectMovement::reset() {
    _moveX = 0.0f;
    _moveY = 0.0f;
    _moveVelocity = engine::Vec2::ZERO;
    _vertVelocity = engine::Vec2::ZERO;
    _direction = engine::Vec2::ZERO;
    _directionForce = engine::Vec2::ZERO;
    _directionForceFlag = false;
    clearDirectionOldTaken();
    _keepDirectionForce = false;
    _moveVelocityList.clear();
    _ignoredJump = false;
    _ignoredGravity = false;
    // These values are only marked here; they return to their initial value at the end of the next
    // update, or later if held.
    for (Value* value : {_wallMoveSpeed.get(), _wallJump.get(), _wallSlip.get(), _wallGravityEffect.get()})
        value->setResetRequested(true);
    _wallMoveX = 0.0f;
    _wallMoveY = 0.0f;
}

// Stops horizontal motion. Move types 1 and 2, and actions that ignore move input, are exempt and
// keep their motion.
void ObjectMovement::resetX() {
    const data::ObjectData* objectData = _object->getObjectData();
    const int moveType = objectData ? static_cast<int>(objectData->getMoveType()) : 0;
    const ObjectAction* action = _object->getCurrentObjectAction();
    const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    if (moveType == 1 || moveType == 2 || (actionData && actionData->getIgnoreMoveInput())) return;
    // Only the first stop since the direction was set records it; a second one would store the
    // zero left by the first.
    if (!_directionOldXTaken) {
        _directionOld.x = getDirection().x;
        _directionOldXTaken = true;
    }
    _moveX = 0.0f;
    _moveVelocity.x = 0.0f;
    _vertVelocity.x = 0.0f;
    // A template move or a kept forced direction survives the stop, so the object tries to go on
    // in that direction.
    if (!_object->isBoundTemplateMove() && !_keepDirectionForce) {
        _direction.x = 0.0f;
        _directionForce.x = 0.0f;
    }
}

// The vertical counterpart of resetX with the same exemptions, plus one for a rising jump. That
// one looks at _moveY above 0, so it covers upward motion only.
void ObjectMovement::resetY() {
    const data::ObjectData* objectData = _object->getObjectData();
    const int moveType = objectData ? static_cast<int>(objectData->getMoveType()) : 0;
    const ObjectAction* action = _object->getCurrentObjectAction();
    const data::ObjectActionData* actionData = action ? action->getObjectActionData() : nullptr;
    if (moveType == 1 || moveType == 2 || (actionData && actionData->getIgnoreMoveInput())) return;
    // Without fall-on-ceiling a rising jump is not stopped by a ceiling.
    if (_object->getJumping() && objectData && !objectData->getFallOnCollideWithWall() && _moveY > 0.0f) return;
    // Recorded before the direction is zeroed below, as in resetX.
    if (!_directionOldYTaken) {
        _directionOld.y = getDirection().y;
        _directionOldYTaken = true;
    }
    _moveY = 0.0f;
    _moveVelocity.y = 0.0f;
    _vertVelocity.y = 0.0f;
    if (!_object->isBoundTemplateMove() && !_keepDirectionForce) {
        _direction.y = 0.0f;
        _directionForce.y = 0.0f;
    }
}

}  // namespace zerv
