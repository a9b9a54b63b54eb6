#pragma once

namespace engine {

// Surface of a shape: density (mass per square pixel), restitution (bounce)
// and friction. The defaults are the engine's: 0.1, 0.5, 0.5.
struct PhysicsMaterial {
    float density = 0.1f;
    float restitution = 0.5f;
    float friction = 0.5f;

    constexpr PhysicsMaterial() = default;
    constexpr PhysicsMaterial(float density_, float restitution_, float friction_)
        : density(density_), restitution(restitution_), friction(friction_) {}

    constexpr bool operator==(const PhysicsMaterial& o) const {
        return density == o.density && restitution == o.restitution && friction == o.friction;
    }
};

inline constexpr PhysicsMaterial PHYSICSSHAPE_MATERIAL_DEFAULT{0.1f, 0.5f, 0.5f};

}  // namespace engine
