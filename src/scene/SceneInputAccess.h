#pragma once

#include "engine/base/RefPtr.h"
#include "input/InputSceneAccess.h"

namespace zerv {

// What the input system learns of the current scene (the game manager's):
// the mouse geometry from the scene's size, its camera and the layer it is
// shown on, and whether the object behind a remembered press still exists.
// A scene installs one when it starts; with no current scene it answers as
// with no scene running.
//
// An object ages its remembered presses by the scene's game speed, and the
// game counts as paused while the menu holds it.
class SceneInputAccess : public InputSceneAccess {
public:
    static engine::RefPtr<SceneInputAccess> create();

    bool getMouseGeometry(MouseGeometry& out) const override;
    bool getInstanceTimeScale(int instanceId, float& timeScale) const override;
    bool isGamePaused() const override;

protected:
    SceneInputAccess() = default;
};

}  // namespace zerv
