/*
 * Builds a fade whose end opacity is fixed at 255.
 */
#include "engine/core/FadeIn.h"

namespace engine {

RefPtr<FadeIn> FadeIn::create(float duration) {
    RefPtr<FadeIn> action(new FadeIn());
    return action->initWithDuration(duration, 255) ? action : nullptr;
}

}  // namespace engine
