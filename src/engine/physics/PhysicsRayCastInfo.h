#pragma once

#include "engine/base/Vec2.h"

namespace engine {

class PhysicsShape;

// One hit of a ray cast, in world space.
struct PhysicsRayCastInfo {
    PhysicsShape* shape = nullptr;
    Vec2 start;
    Vec2 end;
    Vec2 contact;
    // Surface normal at the contact.
    Vec2 normal;
    // Place of the contact along the ray, 0 at start and 1 at end.
    float fraction = 0.0f;
    void* data = nullptr;
};

}  // namespace engine
