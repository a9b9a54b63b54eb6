/*
 * Sets the target node visible on each update, if there is one.
 */
#include "engine/core/Show.h"

#include "engine/core/Node.h"

namespace engine {

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }

void Show::update(float time) {
    ActionInstant::update(time);
    if (_target) _target->setVisible(true);
}

}  // namespace engine
