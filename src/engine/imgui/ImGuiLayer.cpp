#include "engine/imgui/ImGuiLayer.h"

#include <limits>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/imgui/CCIMGUI.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace engine {

RefPtr<ImGuiLayer> ImGuiLayer::create() {
    RefPtr<ImGuiLayer> layer(new ImGuiLayer());
    if (!layer->init()) return nullptr;
    // Seen by every camera, so it can wait for the last one.
    layer->setCameraMask(0xFFFF);
    return layer;
}

Node* ImGuiLayer::addToScene(Scene* scene) {
    if (!scene) return nullptr;
    if (Node* existing = scene->getChildByName(LAYER_NAME)) return existing;
    RefPtr<ImGuiLayer> layer = create();
    if (!layer) return nullptr;
    scene->addChild(layer.get(), LAYER_Z_ORDER, LAYER_NAME);
    return layer.get();
}

void ImGuiLayer::draw(Renderer* renderer, const Mat4& /*transform*/, uint32_t /*flags*/) {
    // Only the window's own pass: a render target being filled is a group.
    if (!renderer || renderer->currentQueue() != 0) return;
    // Each camera's pass is rendered before the next one visits: the
    // overlay waits for the last visible camera, so nothing any camera
    // draws covers it.
    if (const Camera* visiting = Camera::getVisitingCamera()) {
        const Camera* last = nullptr;
        for (const Camera* camera : Camera::getCameras(getScene()))
            if (camera->isVisible()) last = camera;
        if (last && visiting != last) return;
    }
    const unsigned int frame = Director::getInstance()->getTotalFrames();
    if (_queuedOnce && frame == _queuedFrame) return;
    _queuedOnce = true;
    _queuedFrame = frame;
    // Commands with a larger global z draw later: nothing of the game's
    // frame may come after the overlay.
    renderer->addCustomCommand(std::numeric_limits<float>::max(),
                               [] { CCIMGUI::getInstance()->drawFrame(); });
}

}  // namespace engine
