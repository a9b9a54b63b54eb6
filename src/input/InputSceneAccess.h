#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

// What the input system needs to know of the running scene: where the mouse
// lies in scene coordinates, how fast the object behind a remembered press
// runs, and whether the menu holds the game paused. The scene runtime
// installs its implementation with InputManager::setSceneAccess; without one
// the input system behaves as with no scene running (the mouse has no scene
// position, remembered presses age at the normal rate and never lose their
// object, the game is never paused).
class InputSceneAccess : public engine::Ref {
public:
    // The sizes and positions that turn the cursor into scene coordinates.
    struct MouseGeometry {
        engine::Size visibleSize;         // the engine's visible area, where the cursor lives
        engine::Size displaySize;         // the camera's display area
        engine::Size sceneSize;           // the scene's size
        engine::Vec2 layerPosition;       // the position of the layer the scene is shown on
        engine::Vec2 cameraNodePosition;  // the camera's node position
    };

    ~InputSceneAccess() override = default;

    // False when no scene is running.
    virtual bool getMouseGeometry(MouseGeometry& out) const = 0;
    // The time scale of the object instance a remembered press belongs to
    // (its scene's game speed); false when the instance no longer exists.
    virtual bool getInstanceTimeScale(int instanceId, float& timeScale) const = 0;
    // True while the menu's performance window holds the game paused.
    virtual bool isGamePaused() const = 0;

protected:
    InputSceneAccess() = default;
};
