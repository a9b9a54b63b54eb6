#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "animation/spritestudio/SsPartState.h"
#include "animation/spritestudio/SsbpRecords.h"

namespace ss {

class SsAnimePlayer;
class SsEffectRenderV2;
class SsbpData;

// One part of a playing SpriteStudio animation: the part's record, its
// current state, the player it belongs to, its parent part, the matrix its
// children build on, and what the part shows besides its own quad: the
// child player of an instance part, the effect renderer of an effect part,
// the mesh of a mesh part. The render platform draws it (ssDrawPart).
//
// The data player makes one per part of the playing animation's pack and
// stores a new state every frame; the sprite owns its child player and
// effect renderer.
class CustomSprite {
public:
    // maskInfluence: the part record's flag and the player's own.
    CustomSprite(SsAnimePlayer* player, const SsPartRecord& part, bool maskInfluence);
    virtual ~CustomSprite();
    CustomSprite(const CustomSprite&) = delete;
    CustomSprite& operator=(const CustomSprite&) = delete;

    SsAnimePlayer* getPlayer() const { return _player; }
    const SsPartRecord& getPartRecord() const { return _part; }
    int getPartType() const { return _part.type; }
    bool getMaskInfluence() const { return _maskInfluence; }

    const SsPartState& getState() const { return _state; }
    SsPartState& getState() { return _state; }
    // Stores a new state and marks the sprite dirty.
    void setState(const SsPartState& state) {
        _state = state;
        _dirty = true;
    }
    bool isDirty() const { return _dirty; }
    void setDirty(bool dirty) { _dirty = dirty; }

    // The opacity as a fraction (byte / 255).
    virtual void setOpacity(uint8_t opacity) { _opacity = opacity / 255.0f; }
    float getOpacity() const { return _opacity; }

    // The part this one hangs under; null for part 0.
    CustomSprite* getParent() const { return _parent; }
    void setParent(CustomSprite* parent) { _parent = parent; }

    // The matrix of the part's position, rotation and scale under its
    // parent's, without local scale: what child parts build on.
    const engine::Mat4& getMatrix() const { return _matrix; }
    void setMatrix(const engine::Mat4& matrix) { _matrix = matrix; }

    // The player of an instance part's animation; null for other parts.
    SsAnimePlayer* getChildPlayer() const { return _childPlayer.get(); }
    void setChildPlayer(std::unique_ptr<SsAnimePlayer> player);
    // The renderer of an effect part's effect; null for other parts.
    SsEffectRenderV2* getEffect() const { return _effect.get(); }
    void setEffect(std::unique_ptr<SsEffectRenderV2> effect);

    // The clock of an instance or effect that runs on its own time, in
    // frames of the owning player.
    float getIndependentTime() const { return _independentTime; }
    void setIndependentTime(float time) { _independentTime = time; }
    // Whether the effect's clock was started since the animation was played.
    bool isEffectStarted() const { return _effectStarted; }
    void setEffectStarted(bool started) { _effectStarted = started; }

    // Reads the mesh of this part from the animation's mesh tables: the bind
    // flag, the texture coordinates and the triangles (16-bit indices).
    void setMesh(const SsbpData& data, const SsAnimationRecord& animation, int partIndex);
    bool getMeshBind() const { return _meshBind; }
    int getMeshVertexCount() const { return static_cast<int>(_meshUvs.size() / 2); }
    // (u, v) per vertex.
    const std::vector<float>& getMeshUvs() const { return _meshUvs; }
    // Three per triangle.
    const std::vector<uint16_t>& getMeshIndices() const { return _meshIndices; }

    // Sets the stencil and colour-write state for drawing this part while
    // masks are enabled; nothing changes when the part's type and mask
    // influence are those of the part drawn last.
    void applyMaskState() const;

private:
    SsAnimePlayer* _player = nullptr;
    SsPartRecord _part;
    bool _maskInfluence = false;
    SsPartState _state;
    bool _dirty = false;
    float _opacity = 1.0f;
    CustomSprite* _parent = nullptr;
    engine::Mat4 _matrix;
    std::unique_ptr<SsAnimePlayer> _childPlayer;
    std::unique_ptr<SsEffectRenderV2> _effect;
    float _independentTime = 0.0f;
    bool _effectStarted = false;

    bool _meshBind = false;
    std::vector<float> _meshUvs;
    std::vector<uint16_t> _meshIndices;
};

}  // namespace ss
