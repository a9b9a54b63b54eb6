#pragma once

#include "animation/Player.h"
#include "presentation/Shader.h"

namespace zerv {

// The shader of that kind of from on to, at the same intensity (the fill
// colour with its colour, the masks with their textures), or its removal
// from to when from has none.
void copyPlayerShader(const Player& from, Player& to, Shader::ShaderKind kind);
// Every shader from has, on to.
void copyAllPlayerShaders(const Player& from, Player& to);

}  // namespace zerv
