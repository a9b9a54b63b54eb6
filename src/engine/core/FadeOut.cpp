/*
 * Builds a fade whose end opacity is fixed at 0.
 */
#include "engine/core/FadeOut.h"

namespace engine {

RefPtr<FadeOut> FadeOut::create(float duration) {
    RefPtr<FadeOut> action(new FadeOut());
    return action->initWithDuration(duration, 0) ? action : nullptr;
}

}  // namespace engine
