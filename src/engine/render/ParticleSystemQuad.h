#pragma once

#include <vector>

#include "engine/base/Rect.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// A particle system drawn as one textured quad per live particle: centred on
// the particle, its size wide and high, turned by its rotation (degrees
// clockwise), in its colour (premultiplied by its alpha when the texture is).
// The quads are built in node space at each update and go to the renderer
// in world space, one after another with the same texture, program state
// and blend function, so an emitter costs one draw call.
class ParticleSystemQuad : public ParticleSystem {
public:
    static RefPtr<ParticleSystemQuad> create();
    static RefPtr<ParticleSystemQuad> createWithTotalParticles(int numberOfParticles);

    bool initWithTotalParticles(int numberOfParticles) override;

    void setTexture(Texture2D* texture) override;
    // The part of the texture drawn (pixels, origin top-left).
    void setTextureWithRect(Texture2D* texture, const Rect& rect);

    // The quads of the live particles in node space (valid after an update).
    const std::vector<V3F_C4B_T2F_Quad>& getQuads() const { return _quads; }
    void updateParticleQuads() override;

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

protected:
    ParticleSystemQuad() = default;
    bool allocateQuads(int count) override;

private:
    std::vector<V3F_C4B_T2F_Quad> _quads;
    // Texture coordinates of the drawn rectangle.
    float _u0 = 0.0f, _v0 = 0.0f, _u1 = 1.0f, _v1 = 1.0f;
};

}  // namespace engine
