#pragma once

#include <cstdint>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace engine {
class Renderer;
}

namespace zerv {

class Object;
class Player;

// A copy of an object drawn in a flat colour (the silhouette shader) where
// walls or other objects hide it. Its player is a child of the object's
// node, hidden except while the object's silhouette drawing visits it; the
// copy writes colour but leaves the target's alpha as it was.
class ObjectSilhouetteImage : public engine::Ref {
public:
    // Null without an object.
    static engine::RefPtr<ObjectSilhouetteImage> create(Object* object);
    ~ObjectSilhouetteImage() override;

    // Takes the object's look: transform, motion and frame, shader.
    virtual void update(float dt);
    // Gives the player the silhouette shader with the view's fill colour,
    // multiplying or covering what lies behind.
    void updateShader();
    // Draws the copy while its player is visible, without writing alpha.
    virtual void visit(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t flags);
    void setVisible(bool visible);
    Player* getPlayer() const { return _player.get(); }

protected:
    ObjectSilhouetteImage() = default;
    virtual bool init(Object* object);

private:
    Object* _object = nullptr;  // the owner, not retained
    engine::RefPtr<Player> _player;
};

}  // namespace zerv
