// The terms of the per-frame step: move, jump, gravity, water and slip.

#include <algorithm>
#include <cmath>

#include "data/ObjectActionData.h"
#include "data/ObjectData.h"
#include "data/ObjectPhysicsSettingData.h"
#include "data/PlayObjectData.h"
#include "input/InputManager.h"
#include "object/Bullet.h"
#include "object/BulletLocus.h"
#include "object/Object.h"
#include "object/ObjectAction.h"
#include "object/ObjectMovement.h"

namespace zerv {

using data::EnumObjectSystemVariable;

namespace {

// Turns seconds into the units of getAffectInputDuration300, so half a second counts as 150.
constexpr float UNITS_PER_SECOND = 300.0f;

// Moves value towards 0 by amount, stopping at 0.
float towardsZero(float value, float amount) {
    // The limit at 0 keeps a large amount from turning the value round: 2 less 5 gives 0, not -3.
    // A negative amount would move the value away from 0.
    if (value > 0.0f) return std::max(0.0f, value - amount);
    if (value < 0.0f) return std::min(0.0f, value + amount);
    return 0.0f;
}

const data::ObjectActionData* actionDataOf(const Object* object) {
    const ObjectAction* action = object->getCurrentObjectAction();
    return action ? action->getObjectActionData() : nullptr;
}

// A bullet's locus sets how much of its speed it flies at.
float bulletMoveSpeed(const Object* object) {
    const auto* bullet = dynamic_cast<const Bullet*>(object);
    const BulletLocus* locus = bullet ? bullet->getBulletLocus() : nullptr;
    return locus ? locus->getMoveSpeed() : 1.0f;
}

// A gravity reduction in percent: 100 cancels it, 0 leaves it.
engine::Vec2 reduceGravity(const engine::Vec2& g, float reduction) {
    // A reduction of 25 leaves 0.75 of the gravity. Values above 100 are not clamped: 150 gives
    // -0.5 and turns it round.
    if (reduction == 100.0f) return engine::Vec2::ZERO;
    return reduction != 0.0f ? g * ((100.0f - reduction) * 0.01f) : g;
}

}  // namespace

// Works out one axis's new speed from the old one: it either speeds up along direction or brakes
// towards 0, then clamps the result to the top speed. move calls it once per axis, with that
// axis's variables and rate.
float ObjectMovement::accelerateAxis(float velocity, bool accelerating, float direction, float accel, float max,
                                     float decel, float rate, float wallSpeed, float slipRate, float factor,
                                     float timeScale) const {
    // An opposing wall speed can outweigh the maximum: -6 with a max of 4 gives a top of -2. The
    // sign below then reverses the push, and the object is carried against its own direction.
    const float top = wallSpeed + max;
    if (accelerating) {
        const float sign = top >= 0.0f ? 1.0f : -1.0f;
        velocity += std::fabs(wallSpeed + accel) * sign * (direction * rate) * factor * timeScale;
    } else {
        // Braking: the slipperier the ground, the less of the deceleration.
        float braking = 0.0f;
        // With factor and time scale at 1, a slip of 0 brakes by the whole top speed and stops at
        // once, 0.25 brakes by the mean of top speed and decel, and 0.5 by decel itself. Above
        // that the share keeps falling: 0.75 leaves half of decel and 1 leaves none.
        if (slipRate >= 0.0f && slipRate <= 0.5f)
            braking = top * rate == decel ? decel : 2.0f * (top * rate * (0.5f - slipRate) + slipRate * decel);
        else if (decel != 0.0f)
            braking = 2.0f * (1.0f - slipRate) * decel;
        velocity = towardsZero(velocity, braking * factor * timeScale);
    }
    // std::clamp needs ordered bounds and top may be negative, hence the absolute value. Braking
    // is clamped too, so a speed above a lowered top is cut at once.
    const float limit = std::fabs(top * rate);
    return std::clamp(velocity, -limit, limit);
}

engine::Vec2 ObjectMovement::move(float dt) {
    const data::ObjectData* objectData = _object->getObjectData();
    if (!_object->getCurrentObjectAction() || !objectData) return engine::Vec2::ZERO;
    const int moveType = static_cast<int>(objectData->getMoveType());
    // Move types other than normal (0), tank (1) and car (2) do not move.
    if (moveType < 0 || moveType > 2) return engine::Vec2::ZERO;

    const float ts = getTimeScale(dt);
    const float bulletFactor = bulletMoveSpeed(_object);
    const bool free = isFreeMovingEnabled();
    const float wallSpeed = _wallMoveSpeed->getValue();
    const float friction = _wallFriction->getValue() * 0.1f;
    const float rateX = free ? 1.0f : getMoveSpeedRate();
    const float rateY = free ? 1.0f : getUpDownMoveSpeedRate();
    const data::ObjectPhysicsSettingData* physics =
        objectData->getPhysicsSettingFlag() ? objectData->getPhysicsSetting() : nullptr;
    // The two frictions are averaged: 0.4 from the setting and a wall value of 2, scaled to 0.2,
    // leave a factor of 0.7.
    const float physicsFactor = !free && physics && physics->getPhysicsAffected()
                                    ? 1.0f - (static_cast<float>(physics->getFriction()) + friction) * 0.5f
                                    : 1.0f;
    const engine::Vec2 d = getDirection();

    engine::Vec2 v;
    if (moveType != 0) {
        v = moveTankAndCar(dt, isAcceleration(), bulletFactor, wallSpeed);
    } else if (objectData->getNormalAccelMove()) {
        v = _moveVelocity;
        const bool player = objectData->getGroup() == data::ObjectData::EnumObjGroup::Player;
        // A player-group object that has a direction but no input, forced direction or bullet
        // status brakes; objects of other groups accelerate as long as their direction is not zero
        // on the axis.
        const bool driven = !player || _object->getInputDirectionId() > 0 || _directionForceFlag || _object->isBullet();
        const float slipRate = _wallSlip->getValue() * 0.01f;
        using V = EnumObjectSystemVariable;
        v.x = accelerateAxis(v.x, driven && d.x != 0.0f, d.x, variable(static_cast<int>(V::HorizontalAccel)),
                             variable(static_cast<int>(V::HorizontalMaxMove)),
                             variable(static_cast<int>(V::HorizontalDecel)), rateX, wallSpeed, slipRate,
                             bulletFactor, ts);
        v.y = accelerateAxis(v.y, driven && d.y != 0.0f, d.y, variable(static_cast<int>(V::VerticalAccel)),
                             variable(static_cast<int>(V::VerticalMaxMove)),
                             variable(static_cast<int>(V::VerticalDecel)), rateY, wallSpeed, slipRate,
                             bulletFactor, ts);
        v = v * physicsFactor;
    } else {
        v = engine::Vec2((wallSpeed + variable(static_cast<int>(EnumObjectSystemVariable::HorizontalMove))) * d.x,
                         (wallSpeed + variable(static_cast<int>(EnumObjectSystemVariable::VerticalMove))) * d.y);
        // slip stores what it is given, so it must see the velocity before rates, friction and
        // time scale. These are then applied afresh to each result instead of piling up.
        v = slip(v, d != engine::Vec2::ZERO);
        if (!free) v = engine::Vec2(v.x * rateX, v.y * rateY) * physicsFactor;
        v = v * (bulletFactor * ts);
    }
    v = v + engine::Vec2(_wallMoveX, _wallMoveY);

    if (_distanceMoveFlag) {
        float length = v.length();
        if (_distanceMoveLimit >= 0.0f) {
            // The sum is a vector, so the limit measures the net distance from the start, not the
            // path length. With a limit of 10 and 8 done, a step of 5 is scaled by 0.4 to the
            // remaining 2.
            const float left = std::max(0.0f, _distanceMoveLimit - _distanceMoveSum.length());
            if (length > left) {
                v = length > 0.0f ? v * (left / length) : v;
                length = left;
            }
        }
        _distanceMoveSum = _distanceMoveSum + v;
        // The shortened last step is still returned; clearing the flag, the sum and the forced
        // directions ends the distance move after it.
        if (_distanceMoveLimit >= 0.0f && _distanceMoveSum.length() >= _distanceMoveLimit) {
            _distanceMoveFlag = false;
            _distanceMoveSum = engine::Vec2::ZERO;
            _distanceMoveLimit = 0.0f;
            resetDirectionForce();
            resetInputDirectionForce();
        }
    }
    // Stored before the polar and time scale steps below, which shape the returned step but must
    // not feed into the next acceleration.
    _moveVelocity = v;
    // A diagonal input moves along the ellipse of the axis speeds.
    if (moveType == 0 && objectData->getDiagonalMoveWithPolar() && getDirection() != engine::Vec2::ZERO)
        v = calcDiagonalMoveWithPolar(v, getDirection());
    if (isAcceleration()) v = v * ts;

    // This cap adds up step lengths, so going back and forth uses it up too. A negative value
    // switches it off.
    if (_distanceMax >= 0.0f) {
        const float length = v.length();
        if (_movedDistance + length >= _distanceMax) {
            const float left = std::max(0.0f, _distanceMax - _movedDistance);
            v = length > 0.0f ? v * (left / length) : v;
            resetDirectionForce();
            resetInputDirectionForce();
        } else {
            _movedDistance += length;
        }
    }
    // The bits are 1 for up, 2 for left, 4 for right and 8 for down: a step of (3, -1) gives 12,
    // and a step cut to zero gives 0.
    _moveSideBit = (v.y > 0.0f ? 1u : 0u) | (v.x < 0.0f ? 2u : 0u) | (v.x > 0.0f ? 4u : 0u) | (v.y < 0.0f ? 8u : 0u);
    return v;
}

// Returns the upward push for this call, or zero. The jump action flag asks for a jump: a plain
// jump uses it up in one call, a customized one keeps it set while the key is held within the
// window.
engine::Vec2 ObjectMovement::jump(float dt) {
    const data::ObjectActionData* actionData = actionDataOf(_object);
    const data::ObjectData* objectData = _object->getObjectData();
    if (_ignoredJump || !actionData || !objectData || isFreeMovingEnabled()) return engine::Vec2::ZERO;
    if (!actionData->getJumpable() && !_object->getJumpActionFlag()) return engine::Vec2::ZERO;

    const float ts = getTimeScale(dt);
    const float speed = _wallJump->getValue() + variable(static_cast<int>(EnumObjectSystemVariable::InitialJumpSpeed));
    const engine::Vec2 impulse(0.0f, speed * static_cast<float>(actionData->getJumpSpeed()) * 0.01f * ts);
    bool jumped = false;
    if (actionData->getEnableCustomizedJump()) {
        const int window = objectData->getAffectInputDuration300();
        // A window of 0 still passes while _jumpDuration is 0, so a tap gives one push before the
        // test for 0 below ends the jump.
        if (_object->getJumpActionFlag() && static_cast<int>(_jumpDuration * UNITS_PER_SECOND) <= window) {
            // The jump goes on while its key is held, up to the window.
            jumped = true;
            _wallJump->setHeld(true);
            bool held = InputManager::hasInstance() &&
                        InputManager::getInstance()->isPressed(objectData->getJumpInputOperationKeyId(),
                                                               _object->getControllerId());
            // A window shorter than one frame cannot be measured by holding: a dt of 0.05 is about
            // 15 units, so a window of 10 ends the jump after this push.
            if (window > 0 && window < static_cast<int>(dt * UNITS_PER_SECOND)) held = false;
            if (!held || window == 0) {
                _object->setJumpActionFlag(false);
                _wallJump->setHeld(false);
            }
        } else {
            _object->setJumpActionFlag(false);
            _wallJump->setHeld(false);
        }
    } else if (_object->getJumpActionFlag()) {
        jumped = true;
        _object->setJumpActionFlag(false);
        _wallJump->setHeld(false);
    }
    if (jumped) {
        _object->setJumping(true);
        _object->setJumpedInAction(true);
        _jumpStartFloor = true;
        _fixedJumpDirectionId = _object->getInputDirectionId();
    }
    // The flag is read again because the branches above may have cleared it; time counts only for
    // a jump that goes on.
    if (_object->getJumpActionFlag()) _jumpDuration += dt;
    return jumped ? impulse : engine::Vec2::ZERO;
}

engine::Vec2 ObjectMovement::gravity(float dt) {
    const data::ObjectActionData* actionData = actionDataOf(_object);
    const data::ObjectData* objectData = _object->getObjectData();
    if (_ignoredGravity || !actionData || !objectData || isFreeMovingEnabled()) return engine::Vec2::ZERO;
    // Gravity is left out while a held jump is still pushing, and sets in once the flag is
    // cleared.
    if (_object->getJumpActionFlag() && (_object->getJumping() || _object->getPortalTouched()))
        return engine::Vec2::ZERO;
    engine::Vec2 g = _object->getSceneGravity() * (static_cast<float>(objectData->getGravity()) * 0.01f) *
                     (_wallGravityEffect->getValue() * 0.01f);
    if (actionData->getIgnoreGravity()) g = reduceGravity(g, static_cast<float>(actionData->getGravity()));
    // A bullet's setting may reduce it the same way.
    const auto* bullet = dynamic_cast<const Bullet*>(_object);
    const data::ObjectFireBulletSettingData* setting = bullet ? bullet->getObjectFireBulletSettingData() : nullptr;
    // This acts on what the action's reduction left: two reductions of 50 leave a quarter.
    if (setting && setting->getFreeBulletGravityFlag())
        g = reduceGravity(g, static_cast<float>(setting->getFreeBulletGravity()));
    const float ts = getTimeScale(dt);
    // Speeds here are steps per call, so an acceleration takes the time scale twice: a scale of 2
    // gives four times the gravity.
    return g * (ts * ts);
}

// Gives a speed factor: water of 30 gives 0.7, 100 or more gives 0, and 0 or less leaves 1.
float ObjectMovement::water() const {
    if (isFreeMovingEnabled()) return 1.0f;
    const float w = _object->getSceneWater();
    return w > 0.0f ? std::max(0.0f, (100.0f - w) * 0.01f) : 1.0f;
}

engine::Vec2 ObjectMovement::slip(const engine::Vec2& velocity, bool moving) {
    const float s = _wallSlip->getValue();
    if (s == 0.0f || moving) {
        _slipVelocity = velocity;
        // The speed at release is kept so that the slide slows evenly: from 10 with a slip of 80,
        // each call without movement takes off 2 until 0 is reached.
        _slipVelocityMax = engine::Vec2(std::fabs(velocity.x), std::fabs(velocity.y));
        return velocity;
    }
    if (_slipVelocity != engine::Vec2::ZERO) {
        // Despite its name this is the share lost per call; a slip of 100 makes it 0 and the
        // object glides on at the same speed.
        const float keep = 1.0f - s * 0.01f;
        _slipVelocity.x = towardsZero(_slipVelocity.x, keep * _slipVelocityMax.x);
        _slipVelocity.y = towardsZero(_slipVelocity.y, keep * _slipVelocityMax.y);
    }
    return _slipVelocity;
}

}  // namespace zerv
