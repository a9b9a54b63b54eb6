/*
 * Builds a pause out of the interval timing alone, as its update does nothing.
 */
#include "engine/core/DelayTime.h"

namespace engine {

RefPtr<DelayTime> DelayTime::create(float duration) {
    RefPtr<DelayTime> action(new DelayTime());
    return action->initWithDuration(duration) ? action : nullptr;
}

}  // namespace engine
