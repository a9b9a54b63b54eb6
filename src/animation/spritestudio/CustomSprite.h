#pragma once

#include <cstdint>
#include <vector>

#include "animation/spritestudio/SsPartState.h"
#include "animation/spritestudio/SsbpRecords.h"

namespace ss {

class SsAnimePlayer;
class SsbpData;

// One part of a playing SpriteStudio animation: the part's record, its
// current state, the player it belongs to and, for a mesh part, the mesh's
// texture coordinates and triangles. The render platform draws it
// (ssDrawPart).
//
// The data player makes one per part of the playing animation's pack and
// stores a new state every frame; the child players, effect renderers and
// matrices it keeps per part come with it.
class CustomSprite {
public:
    // maskInfluence: the part record's flag and the player's own.
    CustomSprite(SsAnimePlayer* player, const SsPartRecord& part, bool maskInfluence)
        : _player(player), _part(part), _maskInfluence(maskInfluence) {}
    virtual ~CustomSprite() = default;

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

    bool _meshBind = false;
    std::vector<float> _meshUvs;
    std::vector<uint16_t> _meshIndices;
};

}  // namespace ss
