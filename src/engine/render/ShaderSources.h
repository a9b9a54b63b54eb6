#pragma once

namespace engine {

// The vertex shader of textured, coloured quads in the renderer's vertex
// layout (position, colour, texture coordinates) under the projection
// matrix. Every built-in and game shader of sprites starts from it.
inline constexpr const char* kPositionTextureColorVert = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texCoord;
uniform mat4 CC_PMatrix;
out vec4 v_fragmentColor;
out vec2 v_texCoord;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

}  // namespace engine
