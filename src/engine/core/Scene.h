#pragma once

#include "engine/core/Node.h"

namespace engine {

class PhysicsWorld;

// The root of a running tree. Its content size is the window size; its
// position places its bottom-left corner (the anchor is ignored for position).
// It keeps a slot for the physics world, which the physics library fills.
class Scene : public Node {
public:
    static RefPtr<Scene> create();
    static RefPtr<Scene> createWithSize(const Size& size);
    bool init() override;
    virtual bool initWithSize(const Size& size);

    void setPhysicsWorld(Ref* world) { _physicsWorld = world; }
    template <class T = PhysicsWorld>
    T* getPhysicsWorld() const {
        return static_cast<T*>(_physicsWorld.get());
    }

protected:
    Scene();

    RefPtr<Ref> _physicsWorld;
};

}  // namespace engine
