#pragma once

#include <limits>

namespace engine {

// Mass or moment that no force can change: a body with it does not move
// unless it is moved by hand.
inline constexpr float PHYSICS_INFINITY = std::numeric_limits<float>::infinity();

// Mass and moment of a body before any shape or explicit value gives it one.
inline constexpr float PHYSICS_MASS_DEFAULT = 1.0f;
inline constexpr float PHYSICS_MOMENT_DEFAULT = 200.0f;

// Solver iterations of a new world.
inline constexpr int PHYSICS_ITERATIONS_DEFAULT = 10;

}  // namespace engine
