#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Vec2.h"
#include "engine/physics/EventListenerPhysicsContact.h"
#include "engine/physics/PhysicsConstants.h"
#include "engine/physics/PhysicsRayCastInfo.h"

struct cpSpace;
struct cpArbiter;

namespace engine {

class Node;
class PhysicsBody;
class PhysicsJoint;
class PhysicsShape;
class Scene;

// The Chipmunk space of one scene. Its owner steps it (`step`); `update`
// steps only when automatic stepping is on, which it is not by default.
//
// Coordinates: a body is placed in the space of the nearest ancestor of its
// node that was handed to `setRootNode`, else in the space of the topmost
// ancestor (the scene's space once the node is in a running scene). Ray
// casts, joint pivots and contact points use the same space.
//
// Collision: a pair of shapes collides when the pre-filter lets it
// (PhysicsShape::canCollide) and every listener's begin (and each step's
// pre-solve) agrees. Listeners hear only pairs whose contact-test masks meet.
class PhysicsWorld : public Ref {
public:
    using RayCastCallback =
        std::function<bool(PhysicsWorld& world, const PhysicsRayCastInfo& info, void* data)>;

    static RefPtr<PhysicsWorld> create();
    // A world put into the scene's physics slot, owned by the scene.
    static RefPtr<PhysicsWorld> construct(Scene* scene);
    // A new scene with a world of its own.
    static RefPtr<Scene> createSceneWithPhysics();

    ~PhysicsWorld() override;

    Scene* getScene() const { return _scene; }

    // --- settings --------------------------------------------------------------
    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const;
    // Solver iterations, 1 or more.
    void setIterations(int iterations);
    int getIterations() const;
    void setAutoStep(bool autoStep) { _autoStep = autoStep; }
    bool isAutoStep() const { return _autoStep; }

    // --- stepping ----------------------------------------------------------------
    // Moves bodies of nodes moved by hand, advances the simulation by dt
    // seconds (contact callbacks run inside), then moves the nodes of the
    // bodies that moved. A negative or non-finite dt is refused; 0 only
    // synchronises.
    void step(float dt);
    // Steps when automatic stepping is on.
    void update(float dt);

    // --- bodies --------------------------------------------------------------------
    // Bodies normally join and leave with their nodes; these are the same
    // operations for bodies without a node.
    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void removeAllBodies();
    const std::vector<RefPtr<PhysicsBody>>& getAllBodies() const { return _bodies; }

    // --- joints ----------------------------------------------------------------------
    // A joint acts while both its bodies are in this world and at least one
    // of them is dynamic.
    void addJoint(PhysicsJoint* joint);
    // Removing destroys the joint unless destroy is false.
    void removeJoint(PhysicsJoint* joint, bool destroy = true);
    void removeAllJoints(bool destroy = true);
    const std::vector<RefPtr<PhysicsJoint>>& getAllJoints() const { return _joints; }

    // --- contact listeners ---------------------------------------------------------------
    void addContactListener(EventListenerPhysicsContact* listener);
    void removeContactListener(EventListenerPhysicsContact* listener);
    void removeAllContactListeners() { _listeners.clear(); }

    // --- queries ---------------------------------------------------------------------------
    // Calls func for each shape the segment from start to end meets, nearest
    // first, until it answers false. A zero-length ray meets nothing.
    void rayCast(const RayCastCallback& func, const Vec2& start, const Vec2& end, void* data);

    // Hands the world a node whose subtree is simulated in that node's own
    // space (a scene layer, so that scrolling the layer does not move its
    // bodies). Several nodes may be handed in turn; each keeps its subtree.
    // Null forgets them all.
    void setRootNode(Node* node);
    bool isRootNode(const Node* node) const;

    // --- used by bodies, shapes and joints ---------------------------------------------------
    // True during a step or query, when Chipmunk refuses changes to the space.
    bool isLocked() const;
    void runWhenUnlocked(std::function<void()> fn);
    void addShapeToSpace(PhysicsShape* shape);
    void removeShapeFromSpace(PhysicsShape* shape);
    void bodyTypeChanged(PhysicsBody* body);
    void bodyMoved(PhysicsBody* body);
    cpSpace* getCPSpace() const { return _space; }

    // The place (anchor point) and rotation of a node in the space its body
    // uses in `world` (which may be null); false when not finite.
    static bool nodePose(const Node* node, const PhysicsWorld* world, Vec2* place, float* rotation);
    // Moves a node so that its place is `place` in that space, and turns it
    // by `turnedRadians` (counter-clockwise in that space).
    static void placeNode(Node* node, const PhysicsWorld* world, const Vec2& place, double turnedRadians);

protected:
    PhysicsWorld();

private:
    struct ContactCallbacks;
    friend struct ContactCallbacks;
    friend class PhysicsJoint;

    // Takes a joint out of the space and the list at once.
    void detachJoint(PhysicsJoint* joint);
    static Mat4 parentToSpace(const Node* node, const PhysicsWorld* world);
    void refreshJoints();
    void flushPending();
    void destroyContact(cpArbiter* arbiter, bool notify);
    std::vector<RefPtr<EventListenerPhysicsContact>> activeListeners() const;

    cpSpace* _space = nullptr;
    Scene* _scene = nullptr;
    bool _autoStep = false;
    int _lockDepth = 0;
    bool _destroying = false;
    std::vector<RefPtr<PhysicsBody>> _bodies;
    std::vector<RefPtr<PhysicsJoint>> _joints;
    std::vector<RefPtr<EventListenerPhysicsContact>> _listeners;
    std::vector<RefPtr<Node>> _rootNodes;
    std::vector<std::function<void()>> _pending;
    // Contacts between their begin and separate callbacks, by arbiter.
    std::map<cpArbiter*, std::unique_ptr<PhysicsContact>> _contacts;
};

}  // namespace engine
