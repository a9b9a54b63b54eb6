/*
 * A circle placed at an offset in the body's frame, whose mass and moment derive from its radius.
 */
#pragma once

#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

class PhysicsShapeCircle : public PhysicsShape {
public:
    // Null (with a log line) for a negative or non-finite radius or offset.
    static RefPtr<PhysicsShapeCircle> create(float radius,
                                             const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
                                             const Vec2& offset = Vec2::ZERO);

    float getRadius() const { return _radius; }
    Vec2 getCenter() const override { return _offset; }

protected:
    // Does not check its arguments; create does that first.
    PhysicsShapeCircle(float radius, const PhysicsMaterial& material, const Vec2& offset);
    cpShape* createCPShape(cpBody* body) const override;
    float momentForMass(float mass) const override;

private:
    // Finite and at least 0. The area is computed from it once, in the constructor, so changing it
    // later would leave the mass stale.
    float _radius;
    Vec2 _offset;
};

}  // namespace engine
