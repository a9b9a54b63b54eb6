/*
 * Turns an absolute destination into a relative delta once the start position is known, then
 * leaves the movement itself to the inherited update.
 */
#include "engine/core/MoveTo.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    RefPtr<MoveTo> action = create(duration, Vec3(position.x, position.y, 0.0f));
    if (action) action->_keepZ = true;
    return action;
}

RefPtr<MoveTo> MoveTo::create(float duration, const Vec3& position) {
    RefPtr<MoveTo> action(new MoveTo());
    // The zero delta is a placeholder: startWithTarget overwrites it on every start, for instance
    // with 70 when going from x 30 to 100.
    if (!action->initWithDuration(duration, Vec3())) return nullptr;
    action->_endPosition = position;
    return action;
}

void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    const Vec3 start = target->getPosition3D();
    _positionDelta = _endPosition - start;
    // A 2D move leaves z alone.
    if (_keepZ) _positionDelta.z = 0.0f;
}

}  // namespace engine
