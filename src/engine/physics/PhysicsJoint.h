#pragma once

#include "engine/base/Ref.h"

struct cpConstraint;

namespace engine {

class PhysicsBody;
class PhysicsWorld;

// A constraint between two bodies. A joint is made by its kind's
// `construct`, registers itself with both bodies, and acts once it has been
// added to a world (PhysicsWorld::addJoint) and both bodies are in that
// world. It is destroyed when it is removed from the world or when either
// body leaves the world or dies; `isDestroyed` then answers true and the
// bodies are forgotten.
class PhysicsJoint : public Ref {
public:
    ~PhysicsJoint() override;

    PhysicsBody* getBodyA() const { return _bodyA; }
    PhysicsBody* getBodyB() const { return _bodyB; }
    PhysicsWorld* getWorld() const { return _world; }

    // Whether the two bodies may still collide with each other (default true).
    bool isCollisionEnabled() const { return _collisionEnable; }
    void setCollisionEnable(bool enable);
    bool isEnabled() const { return _enable; }
    void setEnable(bool enable);
    // Largest force the joint applies; refused when negative or NaN.
    float getMaxForce() const { return _maxForce; }
    void setMaxForce(float force);

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    bool isDestroyed() const { return _destroyed; }
    // Removes the joint from its world, which destroys it.
    void removeFromWorld();

    cpConstraint* getCPConstraint() const { return _constraint; }

protected:
    PhysicsJoint(PhysicsBody* a, PhysicsBody* b);
    // Takes ownership of the Chipmunk constraint and links the joint into
    // both bodies' joint lists.
    void setConstraint(cpConstraint* constraint);
    // True when both bodies exist and differ; logs otherwise.
    static bool checkBodies(PhysicsBody* a, PhysicsBody* b, const char* kind);
    // Brings a body to its node's current place, for joints given in world
    // coordinates.
    static void syncBodyFromNode(PhysicsBody* body);

private:
    friend class PhysicsWorld;
    friend class PhysicsBody;
    // Frees the constraint and unlinks the joint from bodies and world; waits
    // for the end of a step unless `now` (a dying body cannot wait).
    void destroy(bool now = false);

    PhysicsBody* _bodyA = nullptr;
    PhysicsBody* _bodyB = nullptr;
    PhysicsWorld* _world = nullptr;
    cpConstraint* _constraint = nullptr;
    bool _inSpace = false;
    bool _collisionEnable = true;
    bool _enable = true;
    bool _destroyed = false;
    float _maxForce;
    int _tag = 0;
};

}  // namespace engine
