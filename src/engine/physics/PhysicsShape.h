#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Vec2.h"
#include "engine/physics/PhysicsMaterial.h"

struct cpShape;
struct cpBody;

namespace engine {

class PhysicsBody;

// One collision shape of a body. A shape keeps its geometry in the body's
// frame (relative to the body's origin) and makes its Chipmunk shape only
// while it belongs to a body. Group and the three bitmasks decide what it
// collides with and whether contact callbacks fire (see PhysicsWorld).
class PhysicsShape : public Ref {
public:
    enum class Type { UNKNOWN, CIRCLE, BOX, POLYGON, EDGESEGMENT };

    ~PhysicsShape() override;

    Type getType() const { return _type; }
    PhysicsBody* getBody() const { return _body; }

    const PhysicsMaterial& getMaterial() const { return _material; }
    // Values that are not finite or are negative are refused with a log line.
    void setMaterial(const PhysicsMaterial& material);
    float getDensity() const { return _material.density; }
    void setDensity(float density);
    float getRestitution() const { return _material.restitution; }
    void setRestitution(float restitution);
    float getFriction() const { return _material.friction; }
    void setFriction(float friction);

    // Area in square pixels (0 for an edge), mass = density x area, and the
    // moment of that mass about the body's origin.
    float getArea() const { return _area; }
    float getMass() const { return _material.density * _area; }
    float getMoment() const { return momentForMass(getMass()); }
    // Centre of the shape in the body's frame.
    virtual Vec2 getCenter() const = 0;
    virtual Vec2 getOffset() const { return getCenter(); }

    int getGroup() const { return _group; }
    void setGroup(int group);
    int getCategoryBitmask() const { return static_cast<int>(_categoryBitmask); }
    void setCategoryBitmask(int bitmask);
    int getCollisionBitmask() const { return static_cast<int>(_collisionBitmask); }
    void setCollisionBitmask(int bitmask);
    int getContactTestBitmask() const { return static_cast<int>(_contactTestBitmask); }
    void setContactTestBitmask(int bitmask);

    int getTag() const { return _tag; }
    void setTag(int tag) { _tag = tag; }

    // A shape without extent (a box of zero size, a segment of zero length)
    // takes part in nothing: no collision, no ray hit.
    virtual bool isDegenerate() const { return _area <= 0.0f; }

    // The pre-filter shared by collisions: joined bodies whose joint turns
    // collision off never collide; shapes of the same non-zero group collide
    // exactly when the group is positive; otherwise each category must meet
    // the other's collision mask.
    static bool canCollide(const PhysicsShape& a, const PhysicsShape& b);
    // Contact callbacks fire when each category meets the other's
    // contact-test mask.
    static bool wantsContactEvents(const PhysicsShape& a, const PhysicsShape& b);

    cpShape* getCPShape() const { return _cpShape; }

protected:
    PhysicsShape(Type type, const PhysicsMaterial& material);

    // Builds the Chipmunk shape on the given body (null when the geometry
    // cannot be represented).
    virtual cpShape* createCPShape(cpBody* body) const = 0;
    virtual float momentForMass(float mass) const = 0;
    void setArea(float area) { _area = area; }

    static bool checkMaterial(const PhysicsMaterial& material, const char* what);

private:
    friend class PhysicsBody;
    // Makes (or frees) the Chipmunk shape when the shape joins (or leaves) a body.
    void attach(PhysicsBody* body);
    void detach();
    void updateFilter();

    Type _type;
    PhysicsMaterial _material;
    float _area = 0.0f;
    PhysicsBody* _body = nullptr;
    cpShape* _cpShape = nullptr;
    int _group = 0;
    unsigned _categoryBitmask = 0xffffffffu;
    unsigned _collisionBitmask = 0xffffffffu;
    unsigned _contactTestBitmask = 0u;
    int _tag = 0;
};

}  // namespace engine
