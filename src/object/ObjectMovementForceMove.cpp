// Object movement: forced moves towards a target point.

#include <algorithm>
#include <cmath>

#include "data/EventTimer.h"
#include "engine/core/Director.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"
#include "scene/Scene.h"

namespace zerv {

namespace {

// How close to opposite the move and the way left must be for the move to
// count as passing the target (about a degree: the move is steered towards
// the target, but float arithmetic rarely gives exactly 180 degrees).
constexpr float PASSING_DOT = -0.9998f;

// The frame delta the engine runs at: the last frame's, or the frame
// interval before the first frame.
float frameDelta() {
    // Asked for at each call, so a move that starts later gets the delta of its own frame.
    engine::Director* director = engine::Director::getInstance();
    const float dt = director->getDeltaTime();
    // A delta of zero or less would turn the expected time in startForceMoveParam into zero, which
    // ends the move on its first update.
    return dt > 0.0f ? dt : director->getAnimationInterval();
}

}  // namespace

// --- the record ---------------------------------------------------------------------------------

engine::RefPtr<ObjectMovement::ForceMove> ObjectMovement::ForceMove::create(Object* object) {
    engine::RefPtr<ForceMove> forceMove(new ForceMove());
    // A null object makes init fail, and the half-made record is let go with the local pointer.
    return forceMove->init(object) ? forceMove : nullptr;
}

bool ObjectMovement::ForceMove::init(Object* object) {
    // getMove, updateParam and end use _object without testing it, so a null one is refused here.
    if (!object) return false;
    _object = object;
    return true;
}

// Arms a move that counts its way in _moved, from 0 up to _distance, by _step per update whatever
// dt is. A way of 10 with step 4 stands at 4, 8 and 10 after three updates, and the fourth one
// ends it.
void ObjectMovement::ForceMove::startTime(const engine::Vec2& start, const engine::Vec2& end, float step,
                                          bool absorb) {
    _startPos = start;
    _endPos = end;
    _distance = (end - start).length();
    // A step that is not a positive length (a move of no time) covers the
    // whole way in one frame instead of never arriving.
    _step = step > 0.0f ? step : _distance;
    _direction = (end - start).getNormalized();
    _absorbToTileCorners = absorb;
    _active = true;
    _elapsed = 0.0f;
    _moved = 0.0f;
    _moveSpeedPercent = 100.0f;
    _keepMoving = false;
    _currentPos = start;
    _previousPos = start;
    // startPushPull calls this method and sets its own kind afterwards, so Time stands here as the
    // default for both.
    _kind = Time;
}

void ObjectMovement::ForceMove::startPushPull(const engine::Vec2& start, const engine::Vec2& end) {
    // The caller gives no absorb flag, so the one already in the record is kept. startTime writes
    // that field, hence the copy.
    const bool absorb = _absorbToTileCorners;
    // The step is the whole way, so one update covers it.
    startTime(start, end, (end - start).length(), absorb);
    // Has to follow startTime, which sets the kind to Time.
    _kind = PushPull;
}

// Arms a move that the normal movement carries out. updateParam only scales it, cuts it and
// decides when it is over; _step plays no part. expectedDuration is compared with the summed dt of
// update, so both need the same unit.
void ObjectMovement::ForceMove::startParam(const engine::Vec2& start, const engine::Vec2& end,
                                           const engine::Vec2& direction, float expectedDuration,
                                           float speedPercent, bool absorb) {
    _startPos = start;
    _endPos = end;
    _distance = (end - start).length();
    _direction = direction;
    _expectedDuration = expectedDuration;
    _elapsed = 0.0f;
    _moved = 0.0f;
    _active = true;
    _keepMoving = false;
    _currentPos = start;
    _previousPos = start;
    _kind = Param;
    _moveSpeedPercent = speedPercent;
    _absorbToTileCorners = absorb;
}

engine::Vec2 ObjectMovement::ForceMove::getMove() const {
    // The scripted kinds report the way between their last two positions, which is zero until the
    // first update because both begin at start. A Param move reports what updateParam left in the
    // movement.
    if (_kind != Param) return _currentPos - _previousPos;
    const ObjectMovement* movement = _object->getObjectMovement();
    return movement ? engine::Vec2(movement->getMoveX(), movement->getMoveY()) : engine::Vec2::ZERO;
}

void ObjectMovement::ForceMove::update(float dt) {
    if (!_active) return;
    _elapsed += dt;
    switch (_kind) {
        case PushPull:
            // Exact comparison works on these floats because std::min stores _distance itself on
            // arrival. A way of length zero is equal at once and ends without moving.
            if (_moved == _distance) {
                end();
                return;
            }
            _moved = std::min(_moved + _step, _distance);
            // The positions jump from start to end, so getMove reports the whole way at once.
            _previousPos = _startPos;
            _currentPos = _endPos;
            return;
        case Time: {
            if (_moved == _distance) {
                end();
                return;
            }
            _moved = std::min(_moved + _step, _distance);
            _previousPos = _currentPos;
            // The last step is shortened to land on the target exactly.
            const auto along = [this](float start, float end) {
                // Weighted mean of the two ends: from 0 to 10 over a distance of 10 with 4 moved
                // gives (6 * 0 + 4 * 10) / 10 = 4. An axis without movement keeps its value free
                // of rounding. The division needs a distance above zero, and the check at the top
                // of this case has already ended a move without one.
                return start == end ? start : ((_distance - _moved) * start + _moved * end) / _distance;
            };
            _currentPos = engine::Vec2(along(_startPos.x, _endPos.x), along(_startPos.y, _endPos.y));
            return;
        }
        default:
            updateParam();
            return;
    }
}

void ObjectMovement::ForceMove::updateParam() {
    ObjectMovement* movement = _object->getObjectMovement();
    // Without a movement there is nothing to steer, and finishParam would use the null pointer, so
    // the move ends directly.
    if (!movement) {
        end();
        return;
    }
    // The centre is converted first because it is subtracted from _endPos and _startPos below.
    const engine::Vec2 centre =
        Scene::getPositionCocos2dFromScene(_object->getCenterPosition(), _object->getSceneData());
    // Starts from the move already stored for this frame, so that has to be set before update
    // runs. At 50 percent a move of (4, 0) is stored back as (2, 0).
    const engine::Vec2 move =
        engine::Vec2(movement->getMoveX(), movement->getMoveY()) * (_moveSpeedPercent / 100.0f);
    movement->setMoveX(move.x);
    movement->setMoveY(move.y);

    // Never past the target.
    const engine::Vec2 toEnd = _endPos - centre;
    // Only the stored move is cut; the local one keeps its full length for the passing test. With
    // the centre at 8, the target at 10 and a move of 5, the stored move is 2 while next is 13, so
    // left points back and the move counts as passing.
    if (move.length() > toEnd.length()) {
        movement->setMoveX(toEnd.x);
        movement->setMoveY(toEnd.y);
    }
    const engine::Vec2 next = centre + move;
    const engine::Vec2 left = (_endPos - next).getNormalized();
    // The uncut move lands on the target itself, the one case reported as reached.
    if (left == engine::Vec2::ZERO) {
        finishParam(_keepMoving, true, move);
        return;
    }
    const engine::Vec2 way = (next - centre).getNormalized();
    // An object that stands still has no way to compare, so it falls through to the distance and
    // time checks.
    if (way != engine::Vec2::ZERO && way.dot(left) <= PASSING_DOT) {
        if (!_keepMoving) {
            movement->setMoveX(toEnd.x);
            movement->setMoveY(toEnd.y);
            movement->setMoveVelocity(engine::Vec2::ZERO);
        }
        finishParam(_keepMoving, false, move);
        return;
    }
    // Already as far from the start as the target, or out of time (a
    // blocked object).
    if ((centre - _startPos).length() >= (_endPos - _startPos).length() || _elapsed >= _expectedDuration)
        finishParam(_keepMoving, false, move);
}

// With keepMoving the last heading stays on as the forced direction. Otherwise the forced
// direction and the direction are cleared, and the forced input direction too unless the target
// was met exactly.
void ObjectMovement::ForceMove::finishParam(bool keepMoving, bool reached, const engine::Vec2& lastMove) {
    ObjectMovement* movement = _object->getObjectMovement();
    if (keepMoving) {
        movement->setDirectionForce(lastMove.getNormalized(), false);
    } else {
        movement->resetDirectionForce();
        if (!reached) movement->resetInputDirectionForce();
        movement->setDirection(engine::Vec2::ZERO);
    }
    end();
}

void ObjectMovement::ForceMove::end() {
    // Either timer may be null, and one that is not processing is left alone.
    for (EventTimer* timer : {_object->getTimerPauseAction(), _object->getTimerPauseAnimation()}) {
        if (timer && timer->isProcessing()) timer->end();
    }
    if (_absorbToTileCorners) _object->setNeedAbsorbToTileCorners(true);
    _active = false;
}

// --- starting from the movement -------------------------------------------------------------------

void ObjectMovement::startForceMoveTime(const engine::Vec2& start, const engine::Vec2& end, float step,
                                        bool absorb) {
    _forceMove->startTime(start, end, step, absorb);
}

void ObjectMovement::startForceMovePushPull(const engine::Vec2& start, const engine::Vec2& end) {
    _forceMove->startPushPull(start, end);
}

void ObjectMovement::startForceMoveParam(const engine::Vec2& start, const engine::Vec2& end, float speedPercent,
                                         bool absorb, bool byAxisLength, const engine::Vec2& direction) {
    // A direction from the caller wins over the straight line to the end.
    const engine::Vec2 way = direction != engine::Vec2::ZERO ? direction : (end - start).getNormalized();
    // Comes before estimateMove, which runs move() on the current state, so the trial already has
    // the new heading.
    setDirectionForce(way, false);
    _vertVelocity = engine::Vec2::ZERO;

    // The time the object's own speed needs for the way; a still object
    // needs none, so its move ends on its first update.
    const engine::Vec2 unit = way.getNormalized();
    const float dt = frameDelta();
    const engine::Vec2 speed = estimateMove(dt);
    // The speed is weighted per axis: (3, 4) along (1, 0) counts as 3.
    const float along = engine::Vec2(speed.x * unit.x, speed.y * unit.y).length();
    const engine::Vec2 span = end - start;
    // For a span of (3, 4) the axis length is 7, the straight one 5.
    const float length = byAxisLength ? std::fabs(span.x) + std::fabs(span.y) : span.length();
    // Frames needed times the frame delta: a length of 100 at 4 per frame is 25 frames, about 0.42
    // seconds at 60 frames per second.
    const float expected = along > 0.0f && std::isfinite(along) ? length * dt / along : 0.0f;
    _forceMove->startParam(start, end, unit, expected, speedPercent, absorb);
}

void ObjectMovement::setForceMoveChangeMoveSpeed(float percent) {
    // Both startTime and startParam write the percentage anew, so a change has to come after the
    // start.
    _forceMove->setMoveSpeedPercent(percent);
}

// Gives the move of one frame without keeping its effects. A field that move() changes between
// frames has to be both saved and restored here, or each estimate would shift the real movement.
engine::Vec2 ObjectMovement::estimateMove(float dt) {
    // move() keeps its velocity, the distance limits, the slip and the
    // steering parts between frames: run it on a copy of that state.
    const engine::Vec2 moveVelocity = _moveVelocity;
    MoveElementList parts;
    // The real parts wait in the local list while move() works on clones. Copied pointers would
    // not do, since MoveElement::shorten changes a part in place.
    parts.swap(_moveVelocityList);
    for (const engine::RefPtr<MoveElement>& part : parts) {
        if (part) _moveVelocityList.push_back(MoveElement::create(part->getVector(), part->getAngle()));
    }
    const engine::Vec2 direction = _direction;
    const engine::Vec2 directionForce = _directionForce;
    const bool directionForceFlag = _directionForceFlag;
    const bool directionOldXTaken = _directionOldXTaken;
    const bool directionOldYTaken = _directionOldYTaken;
    const bool keepDirectionForce = _keepDirectionForce;
    const engine::Vec2 directionOld = _directionOld;
    const engine::Vec2 inputDirectionForce = _inputDirectionForce;
    const bool inputDirectionForceFlag = _inputDirectionForceFlag;
    const engine::Vec2 slipVelocity = _slipVelocity;
    const engine::Vec2 slipVelocityMax = _slipVelocityMax;
    const unsigned moveSideBit = _moveSideBit;
    const float distanceMax = _distanceMax;
    const float movedDistance = _movedDistance;
    const bool distanceMoveFlag = _distanceMoveFlag;
    const engine::Vec2 distanceMoveSum = _distanceMoveSum;
    const float distanceMoveLimit = _distanceMoveLimit;

    const engine::Vec2 result = move(dt);

    _moveVelocity = moveVelocity;
    // Brings back the original parts, null entries included; the clones go away with the local
    // list.
    _moveVelocityList.swap(parts);
    _direction = direction;
    _directionForce = directionForce;
    _directionForceFlag = directionForceFlag;
    _directionOldXTaken = directionOldXTaken;
    _directionOldYTaken = directionOldYTaken;
    _keepDirectionForce = keepDirectionForce;
    _directionOld = directionOld;
    _inputDirectionForce = inputDirectionForce;
    _inputDirectionForceFlag = inputDirectionForceFlag;
    _slipVelocity = slipVelocity;
    _slipVelocityMax = slipVelocityMax;
    _moveSideBit = moveSideBit;
    _distanceMax = distanceMax;
    _movedDistance = movedDistance;
    _distanceMoveFlag = distanceMoveFlag;
    _distanceMoveSum = distanceMoveSum;
    _distanceMoveLimit = distanceMoveLimit;
    return result;
}

}  // namespace zerv
