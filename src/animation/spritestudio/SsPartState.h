#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "animation/spritestudio/SsbpRecords.h"
#include "engine/base/Mat4.h"
#include "engine/base/Rect.h"
#include "engine/render/RenderTypes.h"

namespace ss {

// The state of one part at the frame being shown: the decoded attributes,
// the quad to draw and what drawing needs of the part's cell and matrices.
// The data player fills it every frame; the render platform draws it.
struct SsPartState {
    std::string_view name;  // views the file image
    uint32_t flags = 0;
    uint32_t flags2 = 0;
    SsPartValues values;
    bool flipH = false;
    bool flipV = false;
    bool isVisible = true;

    // Corners indexed by SsCorner (left top, right top, left bottom, right
    // bottom): position, colour, texture coordinate.
    std::array<engine::V3F_C4B_T2F, 4> quad{};

    // Colour blend (when flags has SS_FLAG_COLOR_BLEND): function 0 mix,
    // 1 multiply, 2 add, 3 subtract; target SS_BLEND_TARGET_WHOLE (rate at
    // index 0) or corner bits.
    int blendFunction = 0;
    int blendTarget = 0;
    std::array<float, 4> blendRates{};

    int textureSlot = -1;  // -1: no texture
    int textureWidth = 0;
    int textureHeight = 0;
    engine::Rect cellRect;
    int blendMode = 0;  // the part's blend mode, 0-7

    engine::Mat4 drawingMatrix;
    float inheritedRotationX = 0.0f, inheritedRotationY = 0.0f, inheritedRotationZ = 0.0f;
    float inheritedScaleX = 1.0f, inheritedScaleY = 1.0f;
    int finalAlpha = 255;

    // Mesh parts: (x, y, z) per vertex.
    std::vector<float> meshVertices;

    bool hasColorBlend() const { return (flags & SS_FLAG_COLOR_BLEND) != 0; }
    bool hasVertexOffsets() const { return (flags & SS_FLAG_VERTEX_TRANSFORM) != 0; }
};

}  // namespace ss
