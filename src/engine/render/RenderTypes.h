#pragma once

#include <cstdint>

#include "engine/base/Color.h"
#include "engine/base/Vec2.h"
#include "engine/base/Vec3.h"

namespace engine {

// Texture coordinate.
struct Tex2F {
    float u = 0.0f;
    float v = 0.0f;
    constexpr Tex2F() = default;
    constexpr Tex2F(float u_, float v_) : u(u_), v(v_) {}
};

// The vertex of every batched draw: position, colour, texture coordinate.
// Its layout is the one the renderer hands to GL (attributes 0, 1, 2).
struct V3F_C4B_T2F {
    Vec3 vertices;
    Color4B colors;
    Tex2F texCoords;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "vertex layout is fixed");

// A quad in the classic corner order: top-left, bottom-left, top-right,
// bottom-right (two triangles tl-bl-tr and br-tr-bl).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};

}  // namespace engine
