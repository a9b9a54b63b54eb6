#include "scene/ViewportLightSceneLayer.h"

namespace zerv {

engine::RefPtr<ViewportLightSceneLayer> ViewportLightSceneLayer::create(SceneLayer* layer,
                                                                        ViewportLight* light) {
    engine::RefPtr<ViewportLightSceneLayer> holder(new ViewportLightSceneLayer());
    holder->_sceneLayer = layer;
    holder->_viewportLight = light;
    return holder;
}

void ViewportLightSceneLayer::removeObject(Object*) {}

}  // namespace zerv
