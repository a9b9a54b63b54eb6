#pragma once

#include <climits>

#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"

namespace engine {

class Scene;

// The node that draws the ImGui overlay. The running scene holds it as
// "ImGUILayer" at the largest z order, so it is visited after the game; its
// draw adds one render command, placed after every other command of the
// frame, that draws the ImGui frame (CCIMGUI::drawFrame).
//
// It draws once per director frame, in the pass of the scene's last visible
// camera (a scene seen by several cameras does not run ImGui twice, and no
// later camera draws over it), and never into a render texture (a scene captured into one
// is captured without the menu).
class ImGuiLayer : public Layer {
public:
    static constexpr const char* LAYER_NAME = "ImGUILayer";
    static constexpr int LAYER_Z_ORDER = INT_MAX;

    static RefPtr<ImGuiLayer> create();
    // Adds a layer to the scene under LAYER_NAME at LAYER_Z_ORDER unless the
    // scene has a child of that name already. Returns the scene's child of
    // that name (null without a scene).
    static Node* addToScene(Scene* scene);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ImGuiLayer() = default;

private:
    bool _queuedOnce = false;
    unsigned int _queuedFrame = 0;
};

}  // namespace engine
