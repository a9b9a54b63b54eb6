/*
 * Blends the target's scale on three axes from its values at the start to fixed end values. The
 * end values are stored at creation, while the deltas wait for startWithTarget, when the current
 * scale is known.
 */
#include "engine/core/ScaleTo.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<ScaleTo> ScaleTo::create(float duration, float scale) { return create(duration, scale, scale, scale); }

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return create(duration, scaleX, scaleY, 1.0f);
}

RefPtr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY, float scaleZ) {
    RefPtr<ScaleTo> action(new ScaleTo());
    return action->initWithDuration(duration, scaleX, scaleY, scaleZ) ? action : nullptr;
}

bool ScaleTo::initWithDuration(float duration, float scaleX, float scaleY, float scaleZ) {
    ActionInterval::initWithDuration(duration);
    _endScaleX = scaleX;
    _endScaleY = scaleY;
    _endScaleZ = scaleZ;
    return true;
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _startScaleX = target->getScaleX();
    _startScaleY = target->getScaleY();
    _startScaleZ = target->getScaleZ();
    // Start 1 and end 3 give delta 2, so update sets 1.5 at t = 0.25. ScaleBy overwrites these
    // deltas after calling this method.
    _deltaX = _endScaleX - _startScaleX;
    _deltaY = _endScaleY - _startScaleY;
    _deltaZ = _endScaleZ - _startScaleZ;
}

void ScaleTo::update(float t) {
    if (!_target) return;
    // Set from the stored start, so a scale changed elsewhere during the run is replaced at the
    // next update.
    _target->setScaleX(_startScaleX + _deltaX * t);
    _target->setScaleY(_startScaleY + _deltaY * t);
    _target->setScaleZ(_startScaleZ + _deltaZ * t);
}

}  // namespace engine
