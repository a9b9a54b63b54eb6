/*
 * Fades opacity linearly: the start value is read from the target when the action starts, and
 * update blends from it to the stored end value.
 */
#include "engine/core/FadeTo.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    RefPtr<FadeTo> action(new FadeTo());
    return action->initWithDuration(duration, opacity) ? action : nullptr;
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    ActionInterval::initWithDuration(duration);
    _toOpacity = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _fromOpacity = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!_target) return;
    // From 0 to 255, t = 0.5 gives 127.5, which is stored as 127.
    const float value = _fromOpacity + (static_cast<float>(_toOpacity) - _fromOpacity) * t;
    _target->setOpacity(static_cast<uint8_t>(value));
}

}  // namespace engine
