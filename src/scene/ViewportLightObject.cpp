#include "scene/ViewportLightObject.h"

namespace zerv {

engine::RefPtr<ViewportLightObject> ViewportLightObject::create(Object*, ViewportLight*, SceneLayer*) {
    return nullptr;
}

}  // namespace zerv
