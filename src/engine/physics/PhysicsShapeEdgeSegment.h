#pragma once

#include "engine/base/RefPtr.h"
#include "engine/physics/PhysicsShape.h"

namespace engine {

// A segment from A to B (in the body's frame) with a border radius. It has
// no area and adds no mass; it collides on both sides. A segment of zero
// length takes part in nothing.
class PhysicsShapeEdgeSegment : public PhysicsShape {
public:
    // Null (with a log line) for non-finite points or a negative border.
    static RefPtr<PhysicsShapeEdgeSegment> create(
        const Vec2& a, const Vec2& b, const PhysicsMaterial& material = PHYSICSSHAPE_MATERIAL_DEFAULT,
        float border = 1.0f);

    Vec2 getPointA() const { return _a; }
    Vec2 getPointB() const { return _b; }
    float getBorder() const { return _border; }
    Vec2 getCenter() const override { return (_a + _b) * 0.5f; }
    bool isDegenerate() const override { return _a == _b; }

protected:
    PhysicsShapeEdgeSegment(const Vec2& a, const Vec2& b, const PhysicsMaterial& material, float border);
    cpShape* createCPShape(cpBody* body) const override;
    float momentForMass(float) const override { return 0.0f; }

private:
    Vec2 _a;
    Vec2 _b;
    float _border;
};

}  // namespace engine
