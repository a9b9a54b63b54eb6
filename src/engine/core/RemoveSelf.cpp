/*
 * Detaches the target from its parent when the action updates, passing on the clean-up choice
 * stored at creation.
 */
#include "engine/core/RemoveSelf.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    RefPtr<RemoveSelf> action(new RemoveSelf());
    action->_cleanup = cleanup;
    return action;
}

void RemoveSelf::update(float time) {
    ActionInstant::update(time);
    if (_target) _target->removeFromParentAndCleanup(_cleanup);
}

}  // namespace engine
