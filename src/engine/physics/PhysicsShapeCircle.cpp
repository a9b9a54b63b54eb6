/*
 * Builds circles and computes their area and moment; create checks the values, so the constructor
 * can use them as they are.
 */
#include "engine/physics/PhysicsShapeCircle.h"

#include <numbers>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsHelper.h"

namespace engine {

using namespace physics_helper;

RefPtr<PhysicsShapeCircle> PhysicsShapeCircle::create(float radius, const PhysicsMaterial& material,
                                                      const Vec2& offset) {
    if (!isFinite(radius) || radius < 0.0f || !isFinite(offset)) {
        Log::warning("PhysicsShapeCircle: refused radius %g at offset (%g, %g)", radius, offset.x, offset.y);
        return nullptr;
    }
    if (!checkMaterial(material, "PhysicsShapeCircle")) return nullptr;
    return RefPtr<PhysicsShapeCircle>(new PhysicsShapeCircle(radius, material, offset));
}

PhysicsShapeCircle::PhysicsShapeCircle(float radius, const PhysicsMaterial& material, const Vec2& offset)
    : PhysicsShape(Type::CIRCLE, material), _radius(radius), _offset(offset) {
    // The mass follows from this area: radius 10 gives about 314.16, which at density 0.1 is a
    // mass of about 31.4.
    setArea(std::numbers::pi_v<float> * radius * radius);
}

cpShape* PhysicsShapeCircle::createCPShape(cpBody* body) const {
    return cpCircleShapeNew(body, _radius, toCp(_offset));
}

float PhysicsShapeCircle::momentForMass(float mass) const {
    // The disc's own moment plus mass times the squared distance from the body's origin (parallel
    // axis rule): mass 2, radius 10 and offset (3, 4) give 2 * (50 + 25) = 150.
    return mass * (0.5f * _radius * _radius + _offset.lengthSquared());
}

}  // namespace engine
