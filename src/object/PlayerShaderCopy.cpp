/*
 * Carries shader settings from one player to another, either for a single kind or by looping over
 * the kinds and reusing the single copy.
 */
#include "object/PlayerShaderCopy.h"

namespace zerv {

void copyPlayerShader(const Player& from, Player& to, Shader::ShaderKind kind) {
    const Shader* source = from.getShader(kind);
    if (!source) {
        to.removeShader(kind, 0.0f);
        return;
    }
    Shader* copy = to.setShader(kind, source->getIntensity(), 0.0f);
    if (!copy) return;
    if (kind == Shader::ColorRgba) copy->setShaderRgbaColor(source->getShaderRgbaColor());
    if (engine::Texture2D* mask = source->getMaskTexture()) copy->setMaskTexture(mask);
}

void copyAllPlayerShaders(const Player& from, Player& to) {
    for (int kind = 0; kind < Shader::KIND_COUNT; ++kind) {
        const auto shaderKind = static_cast<Shader::ShaderKind>(kind);
        // Kinds the source lacks are skipped, so a shader that only the target has stays; a direct
        // copyPlayerShader call would remove it.
        if (from.getShader(shaderKind)) copyPlayerShader(from, to, shaderKind);
    }
}

}  // namespace zerv
