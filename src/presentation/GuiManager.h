#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace zerv {
class Object;
class Scene;
namespace data {
class ObjectCommandMessageShowData;
class ObjectCommandScrollMessageShowData;
}  // namespace data
}  // namespace zerv

// The live GUIs of the running game (parameter displays, message windows,
// scrolling messages). The scene updates it once a frame with the unscaled
// step, so GUI timers run while the game stands still; each update gathers
// the GUIs' requests to stop the objects or the whole game, which object
// movement, action links, game speed and the scene's time step read. Made
// on the first getInstance, released by purge.
class GuiManager : public engine::Ref {
public:
    // The list may hold any node; entries that are no GUI are dropped by
    // the next update.
    using GuiList = std::vector<engine::RefPtr<engine::Ref>>;

    static GuiManager* getInstance();
    static bool hasInstance();
    static void purge();

    ~GuiManager() override;

    virtual const GuiList& getGuiList() const { return _guiList; }
    virtual void setGuiList(GuiList list) { _guiList = std::move(list); }
    // Gathered by the last update.
    virtual bool getObjectStop() const { return _objectStop; }
    virtual void setObjectStop(bool stop) { _objectStop = stop; }
    virtual bool getGameStop() const { return _gameStop; }
    virtual void setGameStop(bool stop) { _gameStop = stop; }

    // Updates the GUIs from the last to the first, removing the finished
    // ones and gathering the stop requests of the others. A GUI that
    // finishes during its own update still counts this frame.
    virtual void update(float dt);
    // Detaches the GUIs whose objects belong to the scene's layers, then
    // empties the list.
    virtual void clearGui(zerv::Scene* scene);
    // Makes the parameter displays of the object's definition.
    virtual void addObjectParameterGui(zerv::Object* object);
    // A message window over the object, or over an object it has locked.
    virtual void addActionCommandMessageGui(zerv::Object* object, zerv::data::ObjectCommandMessageShowData* data);
    virtual void addActionCommandMessageGui(zerv::Object* object, zerv::Object* lockObject,
                                            zerv::data::ObjectCommandMessageShowData* data);
    virtual void addActionCommandScrollMessageGui(zerv::Object* object, zerv::Object* lockObject,
                                                  zerv::data::ObjectCommandScrollMessageShowData* data);
    // Removes (and detaches) the GUIs that belong to the object; null
    // empties the list without detaching anything.
    virtual void removeGui(zerv::Object* object);

protected:
    GuiManager() = default;
    // Makes manager the one instance (a derived kind stands in for it in
    // tests); null purges.
    static void setInstance(engine::RefPtr<GuiManager> manager);

private:
    GuiList _guiList;
    bool _objectStop = false;
    bool _gameStop = false;
};
