/*
 * Each update puts the target at its start plus the delta scaled by t, after shifting the start by
 * however far something else moved the target since the previous update.
 */
#include "engine/core/MoveBy.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    return create(duration, Vec3(delta.x, delta.y, 0.0f));
}

RefPtr<MoveBy> MoveBy::create(float duration, const Vec3& delta) {
    RefPtr<MoveBy> action(new MoveBy());
    return action->initWithDuration(duration, delta) ? action : nullptr;
}

bool MoveBy::initWithDuration(float duration, const Vec3& delta) {
    ActionInterval::initWithDuration(duration);
    _positionDelta = delta;
    return true;
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _previousPosition = _startPosition = target->getPosition3D();
}

void MoveBy::update(float t) {
    if (!_target) return;
    const Vec3 current = _target->getPosition3D();
    // With delta x 100 and start 0, t = 0.25 writes 25; if another action then adds 10, t = 0.5
    // makes the start 10 and writes 60.
    _startPosition = _startPosition + (current - _previousPosition);
    const Vec3 next = _startPosition + _positionDelta * t;
    _target->setPosition3D(next);
    _previousPosition = next;
}

}  // namespace engine
