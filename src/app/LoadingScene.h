#pragma once

#include "app/BaseLayer.h"
#include "engine/base/RefPtr.h"
#include "input/InputEventListener.h"

// The alternative canvas layer that shows "Loading" and, after a hundred
// frame intervals, replaces its canvas by the game canvas of the next scene.
class LoadingScene : public zerv::BaseLayer, public InputEventListener {
public:
    static constexpr int WAIT_FRAMES = 100;
    static constexpr float LABEL_FONT_SIZE = 24.0f;

    static engine::RefPtr<LoadingScene> create();

    // Shows nothing of its own each frame.
    void update(float dt) override;
    // Builds the game canvas of the next scene, resets the input state and
    // runs the canvas in place of the running one.
    void changeScene();

protected:
    LoadingScene() = default;
    bool init() override;
};
