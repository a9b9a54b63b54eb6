#pragma once

namespace zerv {

// The GLSL texts of the shader kinds (330 core): one vertex program shared
// by every kind, which applies only the projection (vertices arrive in world
// space), and one fragment program per kind.
const char* shaderVertexSource();
// Null for a kind outside 0..18.
const char* shaderFragmentSource(int kind);

}  // namespace zerv
