#pragma once

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {
class Object;
class Scene;
}  // namespace zerv

// The GUI elements (message windows) of the running scene. The scene
// updates it once a frame with the unscaled step and asks it whether a GUI
// stops the game; the GUIs of a scene are cleared when the scene ends. Made on the first getInstance,
// released by purge.
//
// Not built yet: it holds no GUI; the game-stop and object-stop states are
// plain flags (set directly until message windows exist); update, clearGui,
// addObjectParameterGui and removeGui do nothing.
class GuiManager : public engine::Ref {
public:
    static GuiManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~GuiManager() override;

    // True while a GUI (a message window) stops the game.
    virtual bool getGameStop() const { return _gameStop; }
    void setGameStop(bool stop) { _gameStop = stop; }
    // True while a GUI (a message window) stops the objects.
    virtual bool getObjectStop() const { return _objectStop; }
    void setObjectStop(bool stop) { _objectStop = stop; }
    // Advances every GUI by dt.
    virtual void update(float dt);
    // Removes the GUIs of the scene.
    virtual void clearGui(zerv::Scene* scene);
    // Makes the object's parameter displays (name texts, gauges).
    virtual void addObjectParameterGui(zerv::Object* object);
    // Removes the GUIs that belong to the object.
    virtual void removeGui(zerv::Object* object);

protected:
    GuiManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<GuiManager> manager);

private:
    bool _gameStop = false;
    bool _objectStop = false;
};
