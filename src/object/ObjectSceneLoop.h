#pragma once

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"

namespace zerv {

class Object;
class Player;

// A second copy of an object's animation, shown at the other edge of a
// horizontally looping scene while the object crosses the edge. A child of
// the object's node.
// Its player, of the object's own animation, plays what the object shows
// at the object's frame each time the copy is refreshed.
class ObjectSceneLoop : public engine::Node {
public:
    // Null without an object.
    static engine::RefPtr<ObjectSceneLoop> create(Object* object);
    ~ObjectSceneLoop() override;

    void update(float dt) override;
    virtual Player* getPlayer() const;
    virtual void setPlayer(Player* player);

protected:
    ObjectSceneLoop();
    virtual bool init(Object* object);

private:
    Object* _object = nullptr;  // the owner, not retained
    engine::RefPtr<Player> _player;
};

}  // namespace zerv
