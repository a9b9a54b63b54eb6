/*
 * Builds edge segments with an optional border; a segment of zero length can be created and
 * attached but makes no Chipmunk shape.
 */
#include "engine/physics/PhysicsShapeEdgeSegment.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsHelper.h"

namespace engine {

using namespace physics_helper;

RefPtr<PhysicsShapeEdgeSegment> PhysicsShapeEdgeSegment::create(const Vec2& a, const Vec2& b,
                                                                const PhysicsMaterial& material,
                                                                float border) {
    if (!isFinite(a) || !isFinite(b) || !isFinite(border) || border < 0.0f) {
        Log::warning("PhysicsShapeEdgeSegment: refused segment (%g, %g)-(%g, %g) with border %g", a.x, a.y,
                     b.x, b.y, border);
        return nullptr;
    }
    if (!checkMaterial(material, "PhysicsShapeEdgeSegment")) return nullptr;
    // Only logged, not refused: the caller still gets a shape.
    if (a == b)
        Log::warning("PhysicsShapeEdgeSegment: segment of zero length at (%g, %g) collides with nothing", a.x,
                     a.y);
    return RefPtr<PhysicsShapeEdgeSegment>(new PhysicsShapeEdgeSegment(a, b, material, border));
}

// The constructor does not call setArea, so the area stays 0 and the mass with it, whatever the
// density.
PhysicsShapeEdgeSegment::PhysicsShapeEdgeSegment(const Vec2& a, const Vec2& b,
                                                 const PhysicsMaterial& material, float border)
    : PhysicsShape(Type::EDGESEGMENT, material), _a(a), _b(b), _border(border) {}

cpShape* PhysicsShapeEdgeSegment::createCPShape(cpBody* body) const {
    // Null makes PhysicsShape::attach stop early: the body is set, but getCPShape stays null.
    if (isDegenerate()) return nullptr;
    // Chipmunk takes the border as a radius around the line, so a border of 2 makes the segment 4
    // thick.
    return cpSegmentShapeNew(body, toCp(_a), toCp(_b), _border);
}

}  // namespace engine
