/*
 * Turns the particles of the base class into textured quads and hands them to the renderer. The
 * base update calls updateParticleQuads after moving the particles, which fills _quads in the
 * emitter's local space; draw then transforms copies of them. The texture setters choose the
 * texture coordinates that the next quad build writes, so quads already built keep the old ones
 * until then.
 */
#include "engine/render/ParticleSystemQuad.h"

#include <algorithm>
#include <cmath>

#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Reads the matrix in column-major order, with the translation in elements 12 to 14. There is no
// division by w, so the transform has to be affine.
inline Vec3 transformPoint(const Mat4& t, const Vec3& p) {
    const float* m = t.m;
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

inline uint8_t toByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

RefPtr<ParticleSystemQuad> ParticleSystemQuad::create() {
    RefPtr<ParticleSystemQuad> system(new ParticleSystemQuad());
    // The inherited init reaches the override of initWithTotalParticles below by virtual call, so
    // the program state is set on this path too.
    return system->init() ? system : nullptr;
}

RefPtr<ParticleSystemQuad> ParticleSystemQuad::createWithTotalParticles(int numberOfParticles) {
    RefPtr<ParticleSystemQuad> system(new ParticleSystemQuad());
    return system->initWithTotalParticles(numberOfParticles) ? system : nullptr;
}

bool ParticleSystemQuad::initWithTotalParticles(int numberOfParticles) {
    if (!ParticleSystem::initWithTotalParticles(numberOfParticles)) return false;
    setGLProgramState(GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    return true;
}

// Called from the base initialisation. Reserving the full capacity lets updateParticleQuads resize
// up to it without allocating again.
bool ParticleSystemQuad::allocateQuads(int count) {
    _quads.clear();
    _quads.reserve(static_cast<size_t>(count));
    return true;
}

void ParticleSystemQuad::setTexture(Texture2D* texture) {
    _u0 = _v0 = 0.0f;
    _u1 = _v1 = 1.0f;
    ParticleSystem::setTexture(texture);
}

void ParticleSystemQuad::setTextureWithRect(Texture2D* texture, const Rect& rect) {
    ParticleSystem::setTexture(texture);
    // The whole texture is the fallback when there is no texture or its size is empty, which also
    // avoids dividing by zero below.
    _u0 = _v0 = 0.0f;
    _u1 = _v1 = 1.0f;
    if (!texture) return;
    const Size size = texture->getContentSize();
    if (size.width <= 0.0f || size.height <= 0.0f) return;
    // The rectangle is in the units of the content size: x 64 and width 32 on a width of 256 give
    // u from 0.25 to 0.375.
    _u0 = rect.origin.x / size.width;
    _v0 = rect.origin.y / size.height;
    _u1 = (rect.origin.x + rect.size.width) / size.width;
    _v1 = (rect.origin.y + rect.size.height) / size.height;
}

void ParticleSystemQuad::updateParticleQuads() {
    const ParticleData& p = _particles;
    const size_t count = static_cast<size_t>(_particleCount);
    _quads.resize(count);
    const Vec2 current = currentPosition();
    const bool offset = _positionType != PositionType::GROUPED;
    for (size_t i = 0; i < count; ++i) {
        float x = p.posx[i], y = p.posy[i];
        if (offset) {
            // Cancels the emitter's movement since emission. Emitted at x 100 with the emitter now
            // at 130, the particle shifts by -30 and so stays where it was.
            x += p.startPosX[i] - current.x;
            y += p.startPosY[i] - current.y;
        }
        const Color4F& c = p.color[i];
        // For premultiplied blending the colour is scaled by alpha: red 1 at alpha 0.5 is stored
        // as 0.5. Alpha itself is not scaled.
        const float k = _opacityModifyRGB ? c.a : 1.0f;
        const Color4B color{toByte(c.r * k), toByte(c.g * k), toByte(c.b * k), toByte(c.a)};
        const float h = p.size[i] * 0.5f;
        V3F_C4B_T2F_Quad& q = _quads[i];
        if (p.rotation[i] != 0.0f) {
            // Clockwise turn: y-up space turns by the negated angle.
            const float r = -p.rotation[i] * kDegToRad;
            const float cr = std::cos(r), sr = std::sin(r);
            // Each corner (±h, ±h) is rotated about the centre, then moved to (x, y). For a
            // rotation of 90, cr is 0 and sr is -1, so the top left corner lands at (x + h, y +
            // h), a clockwise quarter turn.
            q.bl.vertices = {-h * cr + h * sr + x, -h * sr - h * cr + y, 0.0f};
            q.br.vertices = {h * cr + h * sr + x, h * sr - h * cr + y, 0.0f};
            q.tl.vertices = {-h * cr - h * sr + x, -h * sr + h * cr + y, 0.0f};
            q.tr.vertices = {h * cr - h * sr + x, h * sr + h * cr + y, 0.0f};
        } else {
            q.bl.vertices = {x - h, y - h, 0.0f};
            q.br.vertices = {x + h, y - h, 0.0f};
            q.tl.vertices = {x - h, y + h, 0.0f};
            q.tr.vertices = {x + h, y + h, 0.0f};
        }
        q.bl.colors = q.br.colors = q.tl.colors = q.tr.colors = color;
        // The top corners take _v0, so v grows downwards while y grows upwards.
        q.tl.texCoords = {_u0, _v0};
        q.bl.texCoords = {_u0, _v1};
        q.tr.texCoords = {_u1, _v0};
        q.br.texCoords = {_u1, _v1};
    }
}

void ParticleSystemQuad::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    GLProgramState* state = getGLProgramState();
    if (!renderer || !state || _particleCount == 0) return;
    // Particles added since the last update have no quads yet.
    if (_quads.size() != static_cast<size_t>(_particleCount)) updateParticleQuads();
    const size_t count = _quads.size();
    const float z = getGlobalZOrder();
    for (size_t i = 0; i < count; ++i) {
        // Works on a copy, because _quads stays in local space and may be drawn again with another
        // transform before the next update.
        V3F_C4B_T2F_Quad world = _quads[i];
        world.tl.vertices = transformPoint(transform, world.tl.vertices);
        world.bl.vertices = transformPoint(transform, world.bl.vertices);
        world.tr.vertices = transformPoint(transform, world.tr.vertices);
        world.br.vertices = transformPoint(transform, world.br.vertices);
        renderer->addQuad(_texture.get(), state, _blendFunc, z, world);
    }
}

}  // namespace engine
