// Object movement: tank and car steering and the polar diagonal move.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "data/ObjectData.h"
#include "object/Object.h"
#include "object/ObjectMovement.h"

namespace zerv {

namespace {

// rotateByAngle takes radians, while the turn rates and the object's rotation are in degrees.
constexpr float DEGREES_TO_RADIANS = std::numbers::pi_v<float> / 180.0f;
// Parts shorter than this count as gone.
constexpr float TINY_PART = 0.0001f;

bool opposite(float a, float b) {
    // Zero is opposite to nothing, so a part without forward or backward speed is not braked by
    // either.
    return (a > 0.0f && b < 0.0f) || (a < 0.0f && b > 0.0f);
}

// Turns v clockwise (engine orientation, y up) by degrees.
engine::Vec2 turnedClockwise(const engine::Vec2& v, float degrees) {
    // rotateByAngle turns counterclockwise, hence the minus: (0, 1) turned by 90 becomes (1, 0).
    return v.rotateByAngle(engine::Vec2::ZERO, -degrees * DEGREES_TO_RADIANS);
}

// The braking of an acceleration move on one heading: the slipperier the
// ground, the less of the deceleration (as the normal move's braking).
float acceleratedBraking(float max, float decel, float wallSpeed, float rate, float slipRate) {
    // Slides from the full top speed at no slip to the plain deceleration at 0.5. With a top of 8
    // and a deceleration of 2, slip 0 gives 8, 0.25 gives 5 and 0.5 gives 2.
    if (slipRate >= 0.0f && slipRate <= 0.5f) {
        const float top = (max + wallSpeed) * rate;
        return top == decel ? decel : 2.0f * (top * (0.5f - slipRate) + decel * slipRate);
    }
    // From 0.5 on the deceleration fades out: 2 becomes 1 at 0.75 and 0 at 1. A slip above 1 can
    // give a negative value, which the caller skips as an empty budget.
    return decel != 0.0f ? 2.0f * (1.0f - slipRate) * decel : 0.0f;
}

}  // namespace

// --- parts ------------------------------------------------------------------------------------

engine::RefPtr<ObjectMovement::MoveElement> ObjectMovement::MoveElement::create(const engine::Vec2& vector,
                                                                               float angle) {
    engine::RefPtr<MoveElement> element(new MoveElement());
    return element->init(vector, angle) ? element : nullptr;
}

bool ObjectMovement::MoveElement::init(const engine::Vec2& vector, float angle) {
    // The vector is kept in the part's own frame, with y as forward, and the angle holds the
    // heading it was made with. Later turns of the object therefore do not bend speed it already
    // has.
    _vector = vector;
    _angle = angle;
    return true;
}

// Returns the length before the cut, not the amount removed. Callers subtract it from what they
// still have to take: 5 from a part of length 3 leaves 2 for the next part, while 3 from a part of
// length 5 gives less than zero, which they clamp.
float ObjectMovement::MoveElement::shorten(float amount) {
    const float length = getLength();
    if (amount <= 0.0f || length <= 0.0f) return length;
    const float left = std::max(0.0f, length - amount);
    // Scaling keeps the direction, and thereby the sign of y that sorts parts into forward and
    // backward.
    _vector = _vector * (left / length);
    return length;
}

engine::Vec2 ObjectMovement::MoveElement::getWorldVector() const {
    // The angle runs from the heading to straight up, so turning back by it points the part along
    // that heading.
    return _vector.rotateByAngle(engine::Vec2::ZERO, -_angle);
}

// --- the velocity list ------------------------------------------------------------------------

void ObjectMovement::calcForwardBackwardMoveLength(float& forward, float& backward) const {
    // Adds lengths, not vectors: two forward parts of 3 count as 6 even when their headings
    // differ. The parts are used without a null test, so the list must hold none.
    forward = 0.0f;
    backward = 0.0f;
    for (const engine::RefPtr<MoveElement>& part : _moveVelocityList) {
        const float y = part->getVector().y;
        if (y > 0.0f) forward += part->getLength();
        else if (y < 0.0f) backward += part->getLength();
    }
}

void ObjectMovement::accelTankAndCarMoveVelocity(const engine::Vec2& accel, float angle, bool accelMove) {
    engine::RefPtr<MoveElement> added = MoveElement::create(accel, angle);
    const float length = accel.length();
    float forward = 0.0f;
    float backward = 0.0f;
    // Measured before anything is shortened. The braking below touches only parts of the other
    // way, so the sum for the new part's own way stays right.
    calcForwardBackwardMoveLength(forward, backward);

    // Speed the other way is used up first.
    float left = length;
    for (const engine::RefPtr<MoveElement>& part : _moveVelocityList) {
        if (left <= 0.0f) break;
        // A forward push of 2 cuts a backward part of 5 down to 3. The new part is still added at
        // full length.
        if (!opposite(part->getVector().y, accel.y)) continue;
        left = std::max(0.0f, left - part->shorten(left));
    }
    // Too short to keep as a part, though it has already braked the other way.
    if (length < TINY_PART || !added) return;

    // At the top speed the old headings give way to the new one: the
    // oldest parts of the same way lose what the new part brings above the
    // top speed of that way, so the sum reaches the top speed and never
    // passes it.
    const data::ObjectData* objectData = _object->getObjectData();
    const float wallSpeed = _wallMoveSpeed->getValue();
    const float rate = getUpDownMoveSpeedRate();
    const bool forwardPart = accel.y >= 0.0f;
    float max = 0.0f;
    if (objectData) {
        max = forwardPart ? static_cast<float>(accelMove ? objectData->getForwardMaxMove()
                                                         : objectData->getForwardMove())
                          : static_cast<float>(accelMove ? objectData->getBackwardMaxMove()
                                                         : objectData->getBackwardMove());
    }
    // What would lie above the top speed once the new part is in. With a top of 8, 7 already there
    // and 3 added, rest is 2: the old parts drop to 5 and the sum is 8.
    float rest = length + (forwardPart ? forward : backward) - (max + wallSpeed) * rate;
    for (const engine::RefPtr<MoveElement>& part : _moveVelocityList) {
        if (rest <= 0.0f) break;
        if (opposite(part->getVector().y, accel.y) || part->getVector().y == 0.0f) continue;
        rest = std::max(0.0f, rest - part->shorten(rest));
    }
    // Added after the trimming so that it does not lose length itself. Appending also keeps the
    // list in order of age, which the trimming loops rely on.
    _moveVelocityList.push_back(added);
}

void ObjectMovement::decelTankAndCarMoveVelocity(bool accelMove) {
    const data::ObjectData* objectData = _object->getObjectData();
    // Without object data there is no rate to brake by, and the parts keep their speed.
    if (!objectData) return;
    const float rate = getMoveSpeedRate();
    const float wallSpeed = _wallMoveSpeed->getValue();
    float forwardBudget = 0.0f;
    float backwardBudget = 0.0f;
    if (accelMove) {
        // The slip is held in percent, while acceleratedBraking takes a share of one.
        const float slipRate = _wallSlip->getValue() * 0.01f;
        forwardBudget = acceleratedBraking(static_cast<float>(objectData->getForwardMaxMove()),
                                           static_cast<float>(objectData->getForwardDecel()), wallSpeed, rate,
                                           slipRate);
        backwardBudget = acceleratedBraking(static_cast<float>(objectData->getBackwardMaxMove()),
                                            static_cast<float>(objectData->getBackwardDecel()), wallSpeed, rate,
                                            slipRate);
    } else {
        // Without acceleration the whole velocity goes in one frame.
        forwardBudget = (static_cast<float>(objectData->getForwardMove()) + wallSpeed) * rate;
        backwardBudget = (static_cast<float>(objectData->getBackwardMove()) + wallSpeed) * rate;
    }
    for (const engine::RefPtr<MoveElement>& part : _moveVelocityList) {
        const float y = part->getVector().y;
        // A reference, so what one part uses up is missing for the next. A budget of 4 removes a
        // part of 3 and takes 1 from a following part of 5. Forward and backward are braked
        // separately.
        float& budget = y > 0.0f ? forwardBudget : backwardBudget;
        if (y == 0.0f || budget <= 0.0f) continue;
        budget = std::max(0.0f, budget - part->shorten(budget));
    }
}

// Sums the parts in world directions, after cutting each way to its top speed. The cuts change the
// stored parts, so a lower limit also affects later frames.
engine::Vec2 ObjectMovement::calcTankAndCarMoveVelocity(bool accelMove) {
    const data::ObjectData* objectData = _object->getObjectData();
    if (!objectData) return engine::Vec2::ZERO;
    const float rate = getUpDownMoveSpeedRate();
    const float wallSpeed = _wallMoveSpeed->getValue();
    const float forwardMax =
        (static_cast<float>(accelMove ? objectData->getForwardMaxMove() : objectData->getForwardMove()) +
         wallSpeed) *
        rate;
    const float backwardMax =
        (static_cast<float>(accelMove ? objectData->getBackwardMaxMove() : objectData->getBackwardMove()) +
         wallSpeed) *
        rate;
    float forward = 0.0f;
    float backward = 0.0f;
    calcForwardBackwardMoveLength(forward, backward);

    // The oldest parts are trimmed for good until the sums fit.
    for (const engine::RefPtr<MoveElement>& part : _moveVelocityList) {
        if (part->getLength() < TINY_PART) continue;
        const float y = part->getVector().y;
        // shorten returns the old length, so after a partial cut the running sum drops below the
        // limit and the trimming stops there.
        if (y > 0.0f && forward > forwardMax) forward -= part->shorten(forward - forwardMax);
        else if (y < 0.0f && backward > backwardMax) backward -= part->shorten(backward - backwardMax);
    }
    engine::Vec2 sum;
    for (const engine::RefPtr<MoveElement>& part : _moveVelocityList) {
        if (part->getLength() > 0.0f) sum += part->getWorldVector();
    }
    return sum;
}

void ObjectMovement::updateMoveVelocity() {
    // Without this the list would gain a part with each frame of driving and keep the used-up
    // ones. It also drops null entries, so it has to run before the sum is made.
    std::erase_if(_moveVelocityList,
                  [](const engine::RefPtr<MoveElement>& part) { return !part || part->getLength() < TINY_PART; });
}

// --- the steering move ------------------------------------------------------------------------

engine::Vec2 ObjectMovement::moveTankAndCar(float dt, bool accelMove, float bulletFactor, float wallSpeed) {
    // The object data is used without a test, so the caller must have made sure of it. The order
    // below matters: turn first, then speed up or brake along the new heading, then clean the list
    // and sum it.
    const data::ObjectData* objectData = _object->getObjectData();
    const bool tank = static_cast<int>(objectData->getMoveType()) == 1;
    const float ts = getTimeScale(dt);

    // Forward and backward along the heading; left and right turn.
    const engine::Vec2 input = getInputDirection().getNormalized();
    // x keeps only the wish to turn, y becomes the speed or acceleration along the heading. The
    // input is normalised, so a diagonal one drives at about 0.71 of the full value.
    engine::Vec2 q(input.x, 0.0f);
    if (input.y > 0.0f) {
        q.y = input.y * (accelMove ? static_cast<float>(objectData->getForwardAccel())
                                   : static_cast<float>(objectData->getForwardMove()) + wallSpeed);
    } else if (input.y < 0.0f) {
        q.y = input.y * (accelMove ? static_cast<float>(objectData->getBackwardAccel())
                                   : static_cast<float>(objectData->getBackwardMove()) + wallSpeed);
    }

    float turn = 0.0f;
    // Only the sign of x counts, so a diagonal input turns as fast as a purely sideways one.
    // Positive is clockwise.
    if (q.x > 0.0f) turn = static_cast<float>(objectData->getRightTurn());
    else if (q.x < 0.0f) turn = -static_cast<float>(objectData->getLeftTurn());
    turn *= getTurnSpeedRate() * ts;
    // A tank turns on the spot; a car only while it rolls.
    if (tank) turn *= getMoveSpeedRate();
    else if (_moveVelocity == engine::Vec2::ZERO) turn = 0.0f;
    if (turn != 0.0f) {
        _direction = turnedClockwise(_direction, turn);
        // Turned by the same amount, so a forced direction keeps its angle to the heading.
        _directionForce = turnedClockwise(_directionForce, turn);
    }

    // The ground's slip enters here only without acceleration; an accelerating move feels it in
    // its braking.
    q = accelMove ? q * bulletFactor : slip(q, input != engine::Vec2::ZERO) * bulletFactor;
    if (q.y != 0.0f) {
        // Read after the turn, so the new part already follows it. This is the angle from the
        // heading to straight up, the form getWorldVector expects.
        const float heading = getDirection().getNormalized().getAngle(engine::Vec2(0.0f, 1.0f));
        accelTankAndCarMoveVelocity(engine::Vec2(0.0f, q.y), heading, accelMove);
    } else {
        // No drive forward or backward, by choice or because slip() left none, means braking.
        decelTankAndCarMoveVelocity(accelMove);
    }
    updateMoveVelocity();
    // The time scale is applied to the result alone, so the stored parts do not depend on the
    // length of a frame.
    return calcTankAndCarMoveVelocity(accelMove)
        .rotateByAngle(engine::Vec2::ZERO, -_object->getRotation() * DEGREES_TO_RADIANS) *
           ts;
}

engine::Vec2 ObjectMovement::calcDiagonalMoveWithPolar(const engine::Vec2& move, const engine::Vec2& direction) {
    // Only the four exact diagonals are converted; any other direction returns the move unchanged.
    float degrees = 0.0f;
    if (direction == engine::Vec2(1, 1)) degrees = 45.0f;
    else if (direction == engine::Vec2(-1, 1)) degrees = 135.0f;
    else if (direction == engine::Vec2(-1, -1)) degrees = 225.0f;
    else if (direction == engine::Vec2(1, -1)) degrees = 315.0f;
    else return move;
    const float theta = degrees * DEGREES_TO_RADIANS;
    // The signs come from the angle and only the sizes from the move. (4, 4) towards (-1, 1) gives
    // about (-2.83, 2.83), so the diagonal is 4 long instead of 5.66.
    return engine::Vec2(std::fabs(move.x) * std::cos(theta), std::fabs(move.y) * std::sin(theta));
}

}  // namespace zerv
