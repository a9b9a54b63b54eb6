/*
 * Hides the target when updated; without a target only the base update runs.
 */
#include "engine/core/Hide.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }

void Hide::update(float time) {
    ActionInstant::update(time);
    if (_target) _target->setVisible(false);
}

}  // namespace engine
