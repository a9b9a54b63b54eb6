#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {
class Scene;
}

// The GUI elements (message windows) of the running scene. The scene
// updates it once a frame with the unscaled step and asks it whether a GUI
// stops the game; the GUIs of a scene are cleared when the scene ends. Made on the first getInstance,
// released by purge.
//
// Not built yet: it holds no GUI; the game-stop state is a plain flag
// (set directly until message windows exist); update and clearGui do
// nothing.
class GuiManager : public engine::Ref {
public:
    static GuiManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~GuiManager() override;

    // True while a GUI (a message window) stops the game.
    virtual bool getGameStop() const { return _gameStop; }
    void setGameStop(bool stop) { _gameStop = stop; }
    // Advances every GUI by dt.
    virtual void update(float dt);
    // Removes the GUIs of the scene.
    virtual void clearGui(zerv::Scene* scene);

protected:
    GuiManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<GuiManager> manager);

private:
    bool _gameStop = false;
};
