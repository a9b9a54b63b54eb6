#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/core/Component.h"
#include "engine/physics/PhysicsConstants.h"
#include "engine/physics/PhysicsMaterial.h"

struct cpBody;

namespace engine {

class Node;
class PhysicsJoint;
class PhysicsShape;
class PhysicsWorld;

// A rigid body. It is set on a node (Node::setPhysicsBody) and joins the
// physics world of the node's scene while the node is in the running tree.
// Its place is the owner node's position (plus the position offset, turned
// with the node) and its rotation the node's, both in the coordinate space
// of the world (see PhysicsWorld::setRootNode). Before each step a node that
// was moved by hand carries its body along; after the step the node takes the
// body's new place and rotation.
//
// Dynamic bodies move under forces; a body that is not dynamic is static.
// A dynamic body of infinite mass is moved only by its velocity and by its
// node. Values that Chipmunk would reject (NaN, zero or negative mass or
// moment, ...) are refused with a log line and leave the body unchanged.
class PhysicsBody : public Component {
public:
    static RefPtr<PhysicsBody> create();
    static RefPtr<PhysicsBody> create(float mass);
    static RefPtr<PhysicsBody> create(float mass, float moment);
    // Bodies with one shape; mass and moment come from the shape. A shape
    // that is refused leaves a body without shapes (logged).
    static RefPtr<PhysicsBody> createCircle(float radius,
                                            const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                            const Vec2& offset = Vec2::ZERO);
    static RefPtr<PhysicsBody> createBox(const Size& size,
                                         const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                         const Vec2& offset = Vec2::ZERO);
    static RefPtr<PhysicsBody> createPolygon(const Vec2* points, int count,
                                             const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                             const Vec2& offset = Vec2::ZERO);
    // A static body with one edge segment.
    static RefPtr<PhysicsBody> createEdgeSegment(
        const Vec2& a, const Vec2& b, const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
        float border = 1.0f);

    ~PhysicsBody() override;

    // --- shapes -----------------------------------------------------------
    // The shape takes the body's group and bitmasks. With addMassAndMoment
    // the shape's mass and moment are added to the body's (the first shape
    // replaces the defaults). A shape of another body is refused.
    PhysicsShape* addShape(PhysicsShape* shape, bool addMassAndMoment = true);
    void removeShape(PhysicsShape* shape, bool reduceMassAndMoment = true);
    void removeAllShapes(bool reduceMassAndMoment = true);
    const std::vector<RefPtr<PhysicsShape>>& getShapes() const { return _shapes; }
    PhysicsShape* getFirstShape() const { return _shapes.empty() ? nullptr : _shapes.front().get(); }
    PhysicsShape* getShape(int tag) const;

    // --- joints -------------------------------------------------------------
    const std::vector<RefPtr<PhysicsJoint>>& getJointList() const { return _joints; }
    // A copy, safe to walk while joints are removed.
    std::vector<PhysicsJoint*> getJoints() const;

    PhysicsWorld* getWorld() const { return _world; }
    Node* getNode() const { return getOwner(); }

    // --- kind, mass and moment ----------------------------------------------
    void setDynamic(bool dynamic);
    bool isDynamic() const { return _dynamic; }
    // Positive, or PHYSICS_INFINITY.
    void setMass(float mass);
    float getMass() const { return _mass; }
    void setMoment(float moment);
    float getMoment() const { return _moment; }
    void setRotationEnable(bool enable);
    bool isRotationEnabled() const { return _rotationEnabled; }
    void setGravityEnable(bool enable) { _gravityEnabled = enable; }
    bool isGravityEnabled() const { return _gravityEnabled; }

    // --- damping and limits (per second; 0 and infinity are the defaults) ----
    void setLinearDamping(float damping);
    float getLinearDamping() const { return _linearDamping; }
    void setAngularDamping(float damping);
    float getAngularDamping() const { return _angularDamping; }
    void setVelocityLimit(float limit);
    float getVelocityLimit() const { return _velocityLimit; }
    // Largest angular speed in radians per second.
    void setAngularVelocityLimit(float limit);
    float getAngularVelocityLimit() const { return _angularVelocityLimit; }

    // --- motion ---------------------------------------------------------------
    void setVelocity(const Vec2& velocity);
    Vec2 getVelocity() const;
    // Radians per second, counter-clockwise positive.
    void setAngularVelocity(float velocity);
    float getAngularVelocity() const;
    // Forces and torque act during the next step only (they are cleared by
    // it). Vectors and points are in the body's own frame, the point relative
    // to the body's origin (the node's place plus the position offset).
    void applyForce(const Vec2& force, const Vec2& point = Vec2::ZERO);
    void applyImpulse(const Vec2& impulse, const Vec2& point = Vec2::ZERO);
    // Counter-clockwise positive.
    void applyTorque(float torque);
    void resetForces();

    // Place of the owner node and rotation (degrees clockwise) in world space.
    Vec2 getPosition() const;
    float getRotation() const;
    // Turns the body to the rotation (degrees clockwise); the node follows
    // after the next step.
    void setRotation(float degrees);

    // Offset of the body's origin from the node's place, in the node's frame.
    void setPositionOffset(const Vec2& offset);
    const Vec2& getPositionOffset() const { return _positionOffset; }

    // --- collision filtering (applied to every shape) ---------------------------
    void setGroup(int group);
    int getGroup() const { return _group; }
    void setCategoryBitmask(int bitmask);
    int getCategoryBitmask() const { return _categoryBitmask; }
    void setCollisionBitmask(int bitmask);
    int getCollisionBitmask() const { return _collisionBitmask; }
    void setContactTestBitmask(int bitmask);
    int getContactTestBitmask() const { return _contactTestBitmask; }

    // A free integer for the user (the runtime keeps its non-collision group
    // mask here).
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }

    // --- component ----------------------------------------------------------------
    void onEnter() override;
    void onExit() override;
    void onAdd() override;
    void onRemove() override;

    // --- conversions between the body's frame (relative to the node's place)
    // and world space, from the body's current place.
    Vec2 local2World(const Vec2& point) const;
    Vec2 world2Local(const Vec2& point) const;

    cpBody* getCPBody() const { return _cpBody; }

protected:
    PhysicsBody();

private:
    friend class PhysicsWorld;
    friend class PhysicsJoint;

    // Joins or leaves the world of the owner's scene.
    void enterWorld();
    void leaveWorld();
    // Runs fn now, or after the step when the world is in one.
    template <class F>
    void whenUnlocked(F&& fn);
    // Puts kind, mass and moment into the Chipmunk body.
    void applyBodyType();
    // Moves the Chipmunk body to the owner node's place; true when it moved.
    bool pullFromNode(bool force);
    // Moves the owner node to the Chipmunk body's place after a step.
    void pushToNode();
    void linkJoint(PhysicsJoint* joint);
    void unlinkJoint(PhysicsJoint* joint);
    void addMassAndMomentOf(const PhysicsShape* shape, float sign);

    cpBody* _cpBody = nullptr;
    PhysicsWorld* _world = nullptr;
    std::vector<RefPtr<PhysicsShape>> _shapes;
    std::vector<RefPtr<PhysicsJoint>> _joints;

    bool _dynamic = true;
    bool _rotationEnabled = true;
    bool _gravityEnabled = true;
    float _mass = PHYSICS_MASS_DEFAULT;
    float _moment = PHYSICS_MOMENT_DEFAULT;
    bool _massDefault = true;
    bool _momentDefault = true;
    float _linearDamping = 0.0f;
    float _angularDamping = 0.0f;
    float _velocityLimit = PHYSICS_INFINITY;
    float _angularVelocityLimit = PHYSICS_INFINITY;
    Vec2 _positionOffset;

    int _group = 0;
    int _categoryBitmask = -1;
    int _collisionBitmask = -1;
    int _contactTestBitmask = 0;
    int _tag = 0;

    // The node's place and rotation (world space) as last seen, and the
    // Chipmunk body's place and angle right after the last sync: a change of
    // the first means the node was moved by hand, of the second that the
    // body moved.
    bool _synced = false;
    bool _badPoseLogged = false;
    Vec2 _syncedNodePosition;
    float _syncedNodeRotation = 0.0f;
    double _syncedX = 0.0, _syncedY = 0.0, _syncedAngle = 0.0;
};

}  // namespace engine
