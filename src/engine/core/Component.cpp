/*
 * Creates a component and returns null, releasing the object, when its init fails.
 */
#include "engine/core/Component.h"

namespace engine {

RefPtr<Component> Component::create() {
    RefPtr<Component> component(new Component());
    return component->init() ? component : nullptr;
}

}  // namespace engine
