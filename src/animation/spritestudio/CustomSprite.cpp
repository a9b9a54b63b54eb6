/*
 * Manages what an animation part shows besides its quad: a child player and an effect renderer,
 * both owned by the sprite, and a mesh copied out of the binary data. Mask state is passed on to
 * the shared render platform.
 */
#include "animation/spritestudio/CustomSprite.h"

#include "animation/spritestudio/SsAnimePlayer.h"
#include "animation/spritestudio/SsEffectRenderV2.h"
#include "animation/spritestudio/SsRenderPlatform.h"
#include "animation/spritestudio/SsbpData.h"

namespace ss {

CustomSprite::CustomSprite(SsAnimePlayer* player, const SsPartRecord& part, bool maskInfluence)
    : _player(player), _part(part), _maskInfluence(maskInfluence) {}

// Defined here because destroying the unique_ptr members needs the complete player and effect
// types, which the header only forward-declares.
CustomSprite::~CustomSprite() = default;

void CustomSprite::setChildPlayer(std::unique_ptr<SsAnimePlayer> player) {
    _childPlayer = std::move(player);
}

void CustomSprite::setEffect(std::unique_ptr<SsEffectRenderV2> effect) {
    _effect = std::move(effect);
    // setState assigns into this same _state object, so the address stays valid for the sprite's
    // whole life.
    if (_effect) _effect->setParentState(&_state);
}

void CustomSprite::setMesh(const SsbpData& data, const SsAnimationRecord& animation, int partIndex) {
    const SsMeshUvRecord uv = data.getMeshUv(animation, partIndex);
    const SsMeshTriangleRecord triangles = data.getMeshTriangles(animation, partIndex);
    _meshBind = uv.bindFlag != 0;
    // Emptied before the range check, so a failed check leaves no mesh from an earlier call.
    _meshUvs.clear();
    _meshIndices.clear();
    // Checked at load for mesh parts; any other part has no mesh to read.
    if (!data.contains(uv.uvOffset, uv.vertexCount, 8) ||
        !data.contains(triangles.indexOffset, triangles.triangleCount, 12))
        return;
    // A vertex takes 8 bytes, two floats: 4 vertices give 8 values, the last at uvOffset + 28.
    _meshUvs.resize(size_t(uv.vertexCount) * 2);
    for (size_t i = 0; i < _meshUvs.size(); ++i) _meshUvs[i] = data.readF32(uint64_t(uv.uvOffset) + i * 4);
    _meshIndices.resize(size_t(triangles.triangleCount) * 3);
    for (size_t i = 0; i < _meshIndices.size(); ++i)
        _meshIndices[i] = static_cast<uint16_t>(data.readS32(uint64_t(triangles.indexOffset) + i * 4));
}

void CustomSprite::applyMaskState() const {
    SsRenderPlatform::getInstance()->applyMaskState(_part.type, _maskInfluence);
}

}  // namespace ss
