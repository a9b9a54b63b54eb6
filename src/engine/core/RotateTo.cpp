/*
 * Turns the target to given angles by reducing each axis to a start angle and a signed difference.
 * Both are worked out in startWithTarget, because the direction depends on the rotation at that
 * moment, and update then blends between them.
 */
#include "engine/core/RotateTo.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

namespace {

// Brings the start angle into (-360, 360) and takes the shorter way to dst.
void calculateAngles(float& startAngle, float& diffAngle, float dstAngle) {
    // fmod keeps the sign of its first argument, so 450 becomes 90 and -450 becomes -90.
    startAngle = startAngle > 0.0f ? std::fmod(startAngle, 360.0f) : std::fmod(startAngle, -360.0f);
    diffAngle = dstAngle - startAngle;
    // Start 350 and destination 10 differ by -340, which becomes +20. The blend then ends at 370,
    // the same direction as 10.
    if (diffAngle > 180.0f) diffAngle -= 360.0f;
    if (diffAngle < -180.0f) diffAngle += 360.0f;
}

}  // namespace

RefPtr<RotateTo> RotateTo::create(float duration, float angle) { return create(duration, angle, angle); }

RefPtr<RotateTo> RotateTo::create(float duration, float angleX, float angleY) {
    RefPtr<RotateTo> action(new RotateTo());
    return action->initWithDuration(duration, angleX, angleY) ? action : nullptr;
}

bool RotateTo::initWithDuration(float duration, float angleX, float angleY) {
    ActionInterval::initWithDuration(duration);
    _dstAngleX = angleX;
    _dstAngleY = angleY;
    return true;
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startAngleX = target->getRotationSkewX();
    _startAngleY = target->getRotationSkewY();
    // Overwrites the start angle with its wrapped value, which update relies on to match the
    // difference.
    calculateAngles(_startAngleX, _diffAngleX, _dstAngleX);
    calculateAngles(_startAngleY, _diffAngleY, _dstAngleY);
}

void RotateTo::update(float t) {
    if (!_target) return;
    _target->setRotationSkewX(_startAngleX + _diffAngleX * t);
    _target->setRotationSkewY(_startAngleY + _diffAngleY * t);
}

}  // namespace engine
