/*
 * Turns the target by a fixed amount, blending from the rotation skews it had at the start. Since
 * startWithTarget reads those skews afresh, each new start turns the target further from where it
 * then stands.
 */
#include "engine/core/RotateBy.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<RotateBy> RotateBy::create(float duration, float deltaAngle) {
    return create(duration, deltaAngle, deltaAngle);
}

RefPtr<RotateBy> RotateBy::create(float duration, float deltaAngleX, float deltaAngleY) {
    RefPtr<RotateBy> action(new RotateBy());
    return action->initWithDuration(duration, deltaAngleX, deltaAngleY) ? action : nullptr;
}

bool RotateBy::initWithDuration(float duration, float deltaAngleX, float deltaAngleY) {
    ActionInterval::initWithDuration(duration);
    _deltaAngleX = deltaAngleX;
    _deltaAngleY = deltaAngleY;
    return true;
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngleX = target->getRotationSkewX();
    _startAngleY = target->getRotationSkewY();
}

void RotateBy::update(float t) {
    if (!_target) return;
    // Working from the start angle keeps rounding errors from adding up over frames. Start 30 with
    // delta 90 gives 75 at t = 0.5.
    _target->setRotationSkewX(_startAngleX + _deltaAngleX * t);
    _target->setRotationSkewY(_startAngleY + _deltaAngleY * t);
}

}  // namespace engine
