/*
 * Turns part states into GL draw calls through one lazily created, process-wide object that the
 * free functions at the end forward to. A frame runs beginRender, then drawPart per part, then
 * endRender; drawPart sets the mask, texture and blend state, moves the corners to world space on
 * the CPU, picks a program and hands the geometry to draw, with mesh parts branching off to
 * drawMesh. The render cache ties these steps together: beginRender forgets it, drawPart compares
 * with it and updates it, so other code must not change the same GL state in between. Programs,
 * uniform locations and buffers are tied to a GL context generation or program name and are looked
 * up or made again when that changes.
 */
#include "animation/spritestudio/SsRenderPlatform.h"

#include <algorithm>
#include <cstdarg>
#include <cstddef>

#include "animation/spritestudio/CustomSprite.h"
#include "animation/spritestudio/SsAnimePlayer.h"
#include "animation/spritestudio/SsPartState.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/TextureCache.h"

namespace ss {
namespace {

// Holds the one platform. Wrapping the pointer in a function delays its construction to the first
// call and lets getInstance and purge share it.
std::unique_ptr<SsRenderPlatform>& instance() {
    static std::unique_ptr<SsRenderPlatform> platform;
    return platform;
}

// CC_MVPMatrix receives the projection alone (see useProgram), because drawPart and drawMesh have
// already moved the vertices to world space. GLSL wants #version ahead of any other statement, so
// the literal starts with it directly.
constexpr const char* kVertexShader = R"(#version 330 core
in vec4 a_position;
in vec4 a_color;
in vec2 a_texCoord;
uniform mat4 CC_MVPMatrix;
out vec4 v_fragmentColor;
out vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

// Shared head of the fragment shaders: v is the vertex colour, pixel the
// texture sample.
constexpr const char* kFragmentHead = R"(#version 330 core
#ifdef GL_ES
precision lowp float;
#endif
in vec4 v_fragmentColor;
in vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float u_rate;
out vec4 fragColor;
void main() {
    vec4 v = v_fragmentColor;
    vec4 pixel = texture(CC_Texture0, v_texCoord);
)";

// Bodies in SsProgram order.
constexpr const char* kFragmentBodies[] = {
    // mask: only the pixels above the threshold mark the stencil.
    "    if (pixel.a <= u_rate) discard;\n"
    "    fragColor = v * pixel;\n",
    // mix by rate
    "    fragColor = vec4(v.rgb * u_rate + pixel.rgb * (1.0 - u_rate), pixel.a * v.a);\n",
    // mix by vertex alpha
    "    fragColor = vec4(v.rgb * v.a + pixel.rgb * (1.0 - v.a), pixel.a * u_rate);\n",
    // multiply
    "    fragColor = v * pixel;\n",
    // add
    "    fragColor = vec4(pixel.rgb + v.rgb, pixel.a * v.a);\n",
    // subtract
    "    fragColor = vec4(pixel.rgb - v.rgb, pixel.a * v.a);\n",
};

// Whether the program uses u_rate, in SsProgram order. This table, kFragmentBodies and the enum
// are indexed by the same number, so a program added to one has to be added at the same place in
// the others.
constexpr bool kHasRate[] = {true, true, true, false, false, false};

// Returns 0 for an unknown mode. None of the three GL constants is 0, so loadTexture can read it
// as "leave the texture's own setting".
GLenum wrapOf(int mode) {
    switch (mode) {
        case 0:
            return GL_CLAMP_TO_EDGE;
        case 1:
            return GL_REPEAT;
        case 2:
            return GL_MIRRORED_REPEAT;
        default:
            return 0;
    }
}

// Follows the same convention as wrapOf: 0 means no change.
GLenum filterOf(int mode) {
    switch (mode) {
        case 0:
            return GL_NEAREST;
        case 1:
            return GL_LINEAR;
        default:
            return 0;
    }
}

// Scales an alpha and truncates: 200 with a factor of 128/255 gives 100.39, stored as 100. The
// clamp comes before the cast because converting a float outside the range of the byte is
// undefined.
uint8_t scaledAlpha(uint8_t alpha, float factor) {
    return static_cast<uint8_t>(std::clamp(alpha * factor, 0.0f, 255.0f));
}

// The centre of a five-vertex fan: where the line joining the middles of the
// left and right edges crosses the one joining the middles of the top and
// bottom edges; the origin when they are parallel or do not cross within
// both segments.
engine::Vec3 fanCentre(const engine::V3F_C4B_T2F* v) {
    // Averages x and y only; the centre is found in the plane and gets z 0.
    const auto mid = [](const engine::Vec3& a, const engine::Vec3& b) {
        return engine::Vec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f);
    };
    const engine::Vec2 left = mid(v[SS_CORNER_LT].vertices, v[SS_CORNER_LB].vertices);
    const engine::Vec2 right = mid(v[SS_CORNER_RT].vertices, v[SS_CORNER_RB].vertices);
    const engine::Vec2 top = mid(v[SS_CORNER_LT].vertices, v[SS_CORNER_RT].vertices);
    const engine::Vec2 bottom = mid(v[SS_CORNER_LB].vertices, v[SS_CORNER_RB].vertices);
    const auto cross = [](const engine::Vec2& a, const engine::Vec2& b) { return a.x * b.y - a.y * b.x; };
    const engine::Vec2 across(right.x - left.x, right.y - left.y);
    const engine::Vec2 down(bottom.x - top.x, bottom.y - top.y);
    // Solves left + s * across = top + t * down. Crossing both sides with down removes t and gives
    // s; crossing with across removes s and gives t. For corners LT (0,10), RT (10,10), LB (0,0),
    // RB (20,0): across is (15,0), down (5,-10), the denominator -150 and s = -75 / -150 = 0.5, so
    // the centre is (7.5, 5).
    const float denominator = cross(across, down);
    // Zero when the joining lines are parallel or one has no length, as for a quad scaled to
    // nothing; dividing would yield infinities or not-a-number.
    if (denominator == 0.0f) return {};
    const engine::Vec2 between(top.x - left.x, top.y - left.y);
    const float s = cross(between, down) / denominator;
    const float t = cross(between, across) / denominator;
    if (s < 0.0f || s > 1.0f || t < 0.0f || t > 1.0f) return {};
    return {left.x + across.x * s, left.y + across.y * s, 0.0f};
}

}  // namespace

SsRenderPlatform* SsRenderPlatform::getInstance() {
    auto& platform = instance();
    // Made on demand, so a call after purge builds a fresh platform with empty slots. The
    // constructor is private, which rules out std::make_unique here.
    if (!platform) platform.reset(new SsRenderPlatform());
    return platform.get();
}

void SsRenderPlatform::purge() {
    instance().reset();
}

SsRenderPlatform::SsRenderPlatform() = default;

SsRenderPlatform::~SsRenderPlatform() {
    // Runs in the destructor body, before the members go, while the buffer names and their
    // generation can still be compared with the current context.
    releaseGLObjects();
}

// --- texture slots ------------------------------------------------------------------------------------

void SsRenderPlatform::resetTextures() {
    // Only the slots' references are dropped; unlike releaseTexture, this takes nothing out of the
    // engine's texture cache. Slot numbers handed out earlier lose their meaning, as the next
    // loads fill the table from 0 again.
    for (TextureSlot& slot : _slots) slot = TextureSlot();
    _currentSlot = 0;
}

// Searches round the table from _currentSlot, which moves on after every slot looked at. With 512
// slots, a search that starts at 511 continues at 0. It stops when it is back at the start, so a
// full table is scanned exactly once.
int SsRenderPlatform::loadTexture(const std::string& path, int wrapMode, int filterMode) {
    const int start = _currentSlot;
    do {
        const int slot = _currentSlot;
        _currentSlot = (_currentSlot + 1) % SS_TEXTURE_SLOT_COUNT;
        // In a do-while, continue jumps to the condition, so the end test still runs for an
        // occupied slot.
        if (_slots[slot].texture) continue;
        engine::Texture2D* texture = engine::TextureCache::getInstance()->addImage(path);
        if (!texture) {
            ssDebugPrint("テクスチャの読み込み失敗 > %s", path.c_str());
            // The slot stays empty, but the search position has already passed it; it is offered
            // again once the search comes round.
            return -1;
        }
        _slots[slot].texture = texture;
        _slots[slot].path = path;
        // Starts from the texture's present parameters so that a mode without a GL equivalent
        // keeps its value. The parameters belong to the texture, not the slot: when two slots
        // share one cached image, the later load decides for both.
        engine::Texture2D::TexParams params = texture->getTexParameters();
        if (const GLenum wrap = wrapOf(wrapMode)) params.wrapS = params.wrapT = wrap;
        if (const GLenum filter = filterOf(filterMode)) params.minFilter = params.magFilter = filter;
        texture->setTexParameters(params);
        return slot;
    } while (_currentSlot != start);
    ssDebugPrint("テクスチャバッファの空きがない > %s", path.c_str());
    return -1;
}

bool SsRenderPlatform::releaseTexture(int slot) {
    if (slot < 0 || slot >= SS_TEXTURE_SLOT_COUNT || !_slots[slot].texture) return false;
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    // The cache is asked by path first, because it may no longer hold the image. The slot's own
    // reference is dropped only afterwards, which keeps the texture alive through the removal.
    if (cache->getTextureForKey(_slots[slot].path)) cache->removeTexture(_slots[slot].texture.get());
    _slots[slot] = TextureSlot();
    return true;
}

engine::Texture2D* SsRenderPlatform::getTexture(int slot) const {
    if (slot < 0 || slot >= SS_TEXTURE_SLOT_COUNT) return nullptr;
    return _slots[slot].texture.get();
}

// The reference points into the slot table, so its text changes when the slot is released or
// refilled; copy it to keep it. Numbers outside the table share one static string.
const std::string& SsRenderPlatform::getTexturePath(int slot) const {
    static const std::string none;
    if (slot < 0 || slot >= SS_TEXTURE_SLOT_COUNT) return none;
    return _slots[slot].path;
}

// Counts slots, not images: a texture held by two slots counts twice.
int SsRenderPlatform::getUsedSlotCount() const {
    return static_cast<int>(std::count_if(_slots.begin(), _slots.end(),
                                          [](const TextureSlot& slot) { return slot.texture != nullptr; }));
}

// --- programs -----------------------------------------------------------------------------------------

void SsRenderPlatform::initShaders(engine::GLProgram* nodeProgram) {
    for (size_t i = 0; i < _programs.size(); ++i) {
        // Programs already present are kept, so repeated calls are cheap, and an entry left null
        // by a failed build is tried again on the next call.
        if (_programs[i].program) continue;
        const std::string fragment = std::string(kFragmentHead) + kFragmentBodies[i] + "}\n";
        _programs[i].program = engine::GLProgram::createWithByteArrays(kVertexShader, fragment.c_str());
    }
    // A default nothing else holds any more (its cache was remade on a
    // restart, its nodes are gone) gives way to the node's program, so that
    // the old program is freed rather than kept beside the new one.
    if (nodeProgram && _defaultProgram && _defaultProgram.get() != nodeProgram &&
        _defaultProgram->getReferenceCount() == 1)
        _defaultProgram = nodeProgram;
    if (!_defaultProgram) {
        _defaultProgram = nodeProgram ? nodeProgram
                                      : engine::GLProgramCache::getInstance()->getGLProgram(
                                            engine::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    }
}

// The cast to size_t turns a negative value into a huge one, so the single comparison rejects both
// ends of the range, Count included.
engine::GLProgram* SsRenderPlatform::getProgram(SsProgram program) const {
    const auto index = static_cast<size_t>(program);
    return index < _programs.size() ? _programs[index].program.get() : nullptr;
}

// Returns false, with no uniform set, when the program is missing or cannot be used. Texture unit
// 0 must hold the part's texture by the time of the draw.
bool SsRenderPlatform::useProgram(SsProgram which, float rate) {
    ProgramEntry& entry = _programs[static_cast<size_t>(which)];
    if (!entry.program || !entry.program->use()) return false;
    // Locations are looked up once per build of the program.
    const GLuint name = entry.program->getProgram();
    // The name alone is not enough: a new context may hand out the same number for a different
    // build, so the context generation is compared as well.
    if (name != entry.builtName || entry.builtGeneration != engine::GLContext::generation()) {
        entry.builtName = name;
        entry.builtGeneration = engine::GLContext::generation();
        entry.locations[UNIFORM_MVP_MATRIX] =
            entry.program->getUniformLocation(engine::GLProgram::UNIFORM_NAME_MVP_MATRIX);
        entry.locations[UNIFORM_TEXTURE] =
            entry.program->getUniformLocation(engine::GLProgram::UNIFORM_NAME_SAMPLER0);
        entry.locations[UNIFORM_RATE] =
            kHasRate[static_cast<size_t>(which)] ? entry.program->getUniformLocation("u_rate") : -1;
    }
    // Sent on every use rather than cached, since the projection may differ between draws.
    const engine::Mat4& projection =
        engine::Director::getInstance()->getMatrix(engine::MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION);
    glUniformMatrix4fv(entry.locations[UNIFORM_MVP_MATRIX], 1, GL_FALSE, projection.m);
    glUniform1i(entry.locations[UNIFORM_TEXTURE], 0);
    // A location of -1 marks a program without a rate; callers can pass any rate to multiply, add
    // and subtract.
    if (entry.locations[UNIFORM_RATE] >= 0) glUniform1f(entry.locations[UNIFORM_RATE], rate);
    return true;
}

void SsRenderPlatform::useDefaultProgram() {
    // Covers a draw that comes before initShaders was called; null makes it fall back to the
    // engine's program.
    if (!_defaultProgram) initShaders(nullptr);
    if (_defaultProgram && _defaultProgram->use()) _defaultProgram->setUniformsForBuiltins();
}

// The target matters for mix alone. A whole-quad mix takes its strength from rate, while a corner
// mix takes it from each vertex's alpha and uses rate as the opacity.
void SsRenderPlatform::setColorBlendProgram(int function, float rate, int target) {
    switch (function) {
        case 0:
            useProgram(target == SS_BLEND_TARGET_WHOLE ? SsProgram::MixByRate : SsProgram::MixByVertexAlpha,
                       rate);
            break;
        case 1:
            useProgram(SsProgram::Multiply, rate);
            break;
        case 2:
            useProgram(SsProgram::Add, rate);
            break;
        case 3:
            useProgram(SsProgram::Subtract, rate);
            break;
        default:
            break;  // the program in use stays
    }
}

// --- render state -------------------------------------------------------------------------------------

bool SsRenderPlatform::ensureGLObjects() {
    if (!engine::GLContext::isActive()) return false;
    if (_vao && _glGeneration == engine::GLContext::generation()) return true;
    // Names of an older context died with it.
    _vao = _vbo = _ibo = 0;
    _glGeneration = engine::GLContext::generation();
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    // The vertex array must be bound first: it records the index buffer binding and the attribute
    // pointers set below, so draw only has to bind it to get them back.
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    const GLsizei stride = sizeof(engine::V3F_C4B_T2F);
    glEnableVertexAttribArray(engine::GLProgram::VERTEX_ATTRIB_POSITION);
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_POSITION, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::V3F_C4B_T2F, vertices)));
    glEnableVertexAttribArray(engine::GLProgram::VERTEX_ATTRIB_COLOR);
    // Normalised, so colour bytes 0-255 reach the shader as 0.0-1.0.
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::V3F_C4B_T2F, colors)));
    glEnableVertexAttribArray(engine::GLProgram::VERTEX_ATTRIB_TEX_COORD);
    glVertexAttribPointer(engine::GLProgram::VERTEX_ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(engine::V3F_C4B_T2F, texCoords)));
    return true;
}

void SsRenderPlatform::releaseGLObjects() {
    // Names from an earlier context are only forgotten, not deleted, because the same numbers may
    // now belong to other objects in the new one.
    if (engine::GLContext::isActive() && _glGeneration == engine::GLContext::generation()) {
        if (_vao) glDeleteVertexArrays(1, &_vao);
        if (_vbo) glDeleteBuffers(1, &_vbo);
        if (_ibo) glDeleteBuffers(1, &_ibo);
    }
    _vao = _vbo = _ibo = 0;
}

void SsRenderPlatform::beginRender() {
    // Reset even without a context, so counts and cached state never carry over from the previous
    // render. With the cache at -1, the first part drawn sets its texture and blend mode in full.
    _cache = RenderCache();
    _stats = Stats();
    if (!engine::GLContext::isActive()) return;
    glEnable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    // Has to be read before the first mask state is applied, since that switches the stencil test
    // itself.
    _cache.stencilWasEnabled = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    glBlendEquation(GL_FUNC_ADD);
}

void SsRenderPlatform::endRender(bool masksEnabled) {
    if (!engine::GLContext::isActive()) return;
    if (masksEnabled) clearMask();
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (!_cache.stencilWasEnabled) glDisable(GL_STENCIL_TEST);
    // Unbinds the platform's vertex array, so that later attribute or index buffer setup elsewhere
    // does not alter it.
    glBindVertexArray(0);
}

void SsRenderPlatform::clearMask() {
    // With -1 in both fields the next applyMaskState cannot match and sets the state anew, which
    // is needed because the GL state it relied on is undone below.
    _cache.partType = -1;
    _cache.maskInfluence = -1;
    if (!engine::GLContext::isActive()) return;
    glStencilMask(0xFF);  // a clear honours the write mask
    glClear(GL_STENCIL_BUFFER_BIT);
    glDisable(GL_STENCIL_TEST);
    // A mask part leaves colour writes off; without this, whatever follows would be invisible.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

// Compares with the cache but does not update it; drawPart records the new values after the mask
// step. Mask parts write the stencil only, other parts write colour and may be tested against it.
void SsRenderPlatform::applyMaskState(int partType, bool maskInfluence) {
    if (partType == _cache.partType && int(maskInfluence) == _cache.maskInfluence) return;
    ++_stats.maskStateChanges;
    glEnable(GL_STENCIL_TEST);
    glStencilMask(0xFF);
    if (partType != SS_PART_MASK) {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        if (maskInfluence) {
            // Drawn only where the stencil's lowest bit is clear.
            glStencilFunc(GL_NOTEQUAL, 1, 1);
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        } else {
            glDisable(GL_STENCIL_TEST);
        }
        return;
    }
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // The test always passes, so every fragment the mask shader does not discard changes the
    // stencil.
    glStencilFunc(GL_ALWAYS, 1, ~0u);
    // Replace writes 1 however many masks overlap. Increment counts them: two such masks over a
    // cleared pixel take it 0, 1, 2, and as 2 has its lowest bit clear, influenced parts are drawn
    // there again.
    glStencilOp(GL_KEEP, GL_KEEP, maskInfluence ? GL_INCR : GL_REPLACE);
}

void SsRenderPlatform::applyBlendMode(int mode) {
    // Set first for every mode, because subtract changes the equation and the next mode would
    // otherwise inherit it.
    glBlendEquation(GL_FUNC_ADD);
    switch (mode) {
        case 0:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;  // mix
        case 1:
            glBlendFunc(GL_ZERO, GL_SRC_COLOR);
            break;  // multiply
        case 2:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;  // add
        case 3:     // subtract
            // Destination minus source: with destination 0.8, source 0.5 and source alpha 0.4 the
            // colour becomes 0.8 - 0.2 = 0.6. The equation also covers alpha, so its source factor
            // is zero and a destination alpha of 1 stays 1.
            glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_DST_ALPHA);
            break;
        case 4:
            glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
            break;  // alpha multiply
        case 5:
            // Source * (1 - destination) + destination: 0.5 over 0.5 gives 0.75.
            glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE);
            break;  // screen
        case 6:
            // Source * (1 - destination) + destination * (1 - source): white inverts what is
            // below, black leaves it alone.
            glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
            break;  // exclusion
        case 7:
            glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
            break;  // invert
        default:
            break;  // the blend function stays
    }
}

void SsRenderPlatform::draw(GLenum mode, const engine::V3F_C4B_T2F* vertices, size_t vertexCount,
                            const uint16_t* indices, size_t indexCount) {
    glBindVertexArray(_vao);
    // The array buffer binding is not part of the vertex array, so it is bound again. glBufferData
    // then replaces the whole store on each draw, which spares waiting for a previous draw still
    // reading the old one.
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * sizeof(engine::V3F_C4B_T2F)),
                 vertices, GL_STREAM_DRAW);
    if (indices) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(uint16_t)), indices,
                     GL_STREAM_DRAW);
        // With an index buffer bound, the last argument is a byte offset into it, so nullptr means
        // its start.
        glDrawElements(mode, static_cast<GLsizei>(indexCount), GL_UNSIGNED_SHORT, nullptr);
    } else {
        glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
    }
    ++_stats.drawCalls;
}

// --- parts --------------------------------------------------------------------------------------------

void SsRenderPlatform::drawPart(const CustomSprite& sprite, const SsPartState& state) {
    const SsAnimePlayer* player = sprite.getPlayer();
    // All early returns come before the mask step, so a part that is not drawn changes neither the
    // stencil nor the cache.
    if (!state.isVisible || !player || !player->getOwnerNode()) return;
    engine::Texture2D* texture = getTexture(state.textureSlot);
    if (!texture || !ensureGLObjects()) return;
    const GLuint textureName = texture->getName();
    if (textureName == 0) return;
    if (player->getMasksEnabled()) sprite.applyMaskState();

    // Corners in world space: shifted by the pivot, then under the part's
    // drawing matrix and the player's root matrix.
    const engine::Mat4 matrix = player->getRootMatrix() * state.drawingMatrix;
    // The pivot is a fraction of the size: pivotX 0.5 on a sizeX of 80 moves the corners 40 to the
    // left before the matrix is applied.
    const float shiftX = state.values.pivotX * state.values.sizeX;
    const float shiftY = state.values.pivotY * state.values.sizeY;
    engine::V3F_C4B_T2F v[5];
    for (int c = 0; c < 4; ++c) {
        v[c] = state.quad[c];
        const engine::Vec3& p = v[c].vertices;
        v[c].vertices = matrix.transformPoint(engine::Vec3(p.x - shiftX, p.y - shiftY, p.z));
    }
    // Local opacity replaces the final alpha, it does not multiply it.
    const float alphaFactor =
        ((state.flags & SS_FLAG_LOCALOPACITY) ? state.values.localOpacity : state.finalAlpha) / 255.0f;
    // Corner colours of a mix by vertex alpha carry their own alpha.
    const bool cornerMix =
        state.hasColorBlend() && state.blendTarget != SS_BLEND_TARGET_WHOLE && state.blendFunction == 0;
    // For a corner mix the vertex alpha is the blend strength, so scaling it would change the
    // colour instead of the opacity; the factor goes to the shader as the rate instead.
    if (!cornerMix)
        for (int c = 0; c < 4; ++c) v[c].colors.a = scaledAlpha(v[c].colors.a, alphaFactor);

    glActiveTexture(GL_TEXTURE0);
    // The cache is a signed 64-bit value, so its -1 cannot equal any texture name.
    if (int64_t(textureName) != _cache.texture) {
        glBindTexture(GL_TEXTURE_2D, textureName);
        ++_stats.textureBinds;
    }
    if (state.blendMode != _cache.blendMode) {
        applyBlendMode(state.blendMode);
        ++_stats.blendModeChanges;
    }
    _cache.texture = textureName;
    _cache.blendMode = state.blendMode;
    // Recorded only after the mask step above: applyMaskState compares with these two fields, and
    // storing them sooner would make it skip the change.
    _cache.partType = sprite.getPartType();
    _cache.maskInfluence = sprite.getMaskInfluence();

    // Texture, blend mode and mask are in place by now; drawMesh sets up none of them.
    if (sprite.getPartType() == SS_PART_MESH) {
        drawMesh(state, sprite);
        return;
    }
    if (sprite.getPartType() == SS_PART_MASK) {
        // A higher threshold lets more pixels mark the stencil: 255 gives a rate of 0, so any
        // pixel with some alpha counts, 55 needs an alpha above 200, and 0 gives 1.0, which
        // discards everything.
        useProgram(SsProgram::Mask, (255 - state.values.maskThreshold) / 255.0f);
    } else if (state.hasColorBlend()) {
        setColorBlendProgram(state.blendFunction,
                             state.blendTarget == SS_BLEND_TARGET_WHOLE ? state.blendRates[0] : alphaFactor,
                             state.blendTarget);
    } else {
        useDefaultProgram();
    }

    if (!state.hasColorBlend() && !state.hasVertexOffsets()) {
        // The corner order left top, right top, left bottom, right bottom is already that of a
        // strip: its two triangles are 0-1-2 and 1-2-3.
        draw(GL_TRIANGLE_STRIP, v, 4, nullptr, 0);
        return;
    }
    // A fan around a centre vertex, so a quad bent by vertex offsets or
    // coloured per corner interpolates from its middle.
    engine::V3F_C4B_T2F& centre = v[4];
    centre.vertices = fanCentre(v);
    // Summed as int, since four bytes can reach 1020; the division by 4 truncates.
    int channels[4] = {};
    centre.texCoords = {};
    for (int c = 0; c < 4; ++c) {
        centre.texCoords.u += v[c].texCoords.u * 0.25f;
        centre.texCoords.v += v[c].texCoords.v * 0.25f;
        channels[0] += v[c].colors.r;
        channels[1] += v[c].colors.g;
        channels[2] += v[c].colors.b;
        channels[3] += v[c].colors.a;
    }
    centre.colors =
        engine::Color4B(static_cast<uint8_t>(channels[0] / 4), static_cast<uint8_t>(channels[1] / 4),
                        static_cast<uint8_t>(channels[2] / 4), static_cast<uint8_t>(channels[3] / 4));
    // Starts at the centre, goes round the corners right bottom, right top, left top, left bottom,
    // and repeats right bottom to close the fourth triangle.
    static const uint16_t kFan[] = {4, 3, 1, 0, 2, 3};
    draw(GL_TRIANGLE_FAN, v, 5, kFan, 6);
}

void SsRenderPlatform::drawMesh(const SsPartState& state, const CustomSprite& sprite) {
    const SsAnimePlayer* player = sprite.getPlayer();
    // Checked again because ssDrawMesh gets here without passing through drawPart.
    if (!player || !ensureGLObjects()) return;
    if (state.hasColorBlend())
        setColorBlendProgram(state.blendFunction, state.blendRates[0], state.blendTarget);
    else
        useDefaultProgram();

    // The whole mesh takes the left top corner's colour. The alpha is scaled in int arithmetic:
    // 200 * 128 / 255 gives 100.
    engine::Color4B colour = state.quad[SS_CORNER_LT].colors;
    colour.a = static_cast<uint8_t>(std::clamp(colour.a * state.finalAlpha / 255, 0, 255));
    // Vertices of a bound mesh take the root matrix only; otherwise the part's drawing matrix is
    // applied to them first.
    const engine::Mat4 matrix =
        sprite.getMeshBind() ? player->getRootMatrix() : player->getRootMatrix() * state.drawingMatrix;
    const std::vector<float>& uvs = sprite.getMeshUvs();
    // Uses only vertices that have both a texture coordinate and a position: 10 uv floats make 5
    // and 12 position floats make 4, so 4 are drawn.
    const size_t count = std::min(uvs.size() / 2, state.meshVertices.size() / 3);
    _meshVertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const float* p = &state.meshVertices[i * 3];
        engine::V3F_C4B_T2F& vertex = _meshVertices[i];
        vertex.vertices = matrix.transformPoint(engine::Vec3(p[0], p[1], p[2]));
        // Flattened after the transform, so rotations about x and y still shape the outline while
        // depth is dropped.
        vertex.vertices.z = 0.0f;
        vertex.colors = colour;
        vertex.texCoords = engine::Tex2F(uvs[i * 2], uvs[i * 2 + 1]);
    }
    // Triangles whose vertices the state does not hold are left out.
    const std::vector<uint16_t>& indices = sprite.getMeshIndices();
    _meshIndices.clear();
    // The bound t + 2 ignores one or two leftover indices. With 4 vertices held, triangle 1-2-3 is
    // kept and 2-3-4 is dropped, which keeps GL from reading past the vertex buffer.
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] < count && indices[t + 1] < count && indices[t + 2] < count)
            _meshIndices.insert(_meshIndices.end(), &indices[t], &indices[t] + 3);
    }
    if (_meshIndices.empty()) return;
    draw(GL_TRIANGLES, _meshVertices.data(), _meshVertices.size(), _meshIndices.data(), _meshIndices.size());
}

// --- the players' names ---------------------------------------------------------------------------------

void resetSsRenderPlatform() {
    SsRenderPlatform::getInstance()->resetTextures();
}

int ssLoadTexture(const std::string& path, int wrapMode, int filterMode) {
    return SsRenderPlatform::getInstance()->loadTexture(path, wrapMode, filterMode);
}

bool ssReleaseTexture(int slot) {
    return SsRenderPlatform::getInstance()->releaseTexture(slot);
}

void ssBeginRender() {
    SsRenderPlatform::getInstance()->beginRender();
}

void ssEndRender(bool masksEnabled) {
    SsRenderPlatform::getInstance()->endRender(masksEnabled);
}

void ssClearMask() {
    SsRenderPlatform::getInstance()->clearMask();
}

void ssSetColorBlendProgram(int function, float rate, int target) {
    SsRenderPlatform::getInstance()->setColorBlendProgram(function, rate, target);
}

void ssDrawPart(const CustomSprite* sprite, const SsPartState* state) {
    if (!sprite) return;
    // A null state selects the sprite's own; a null sprite draws nothing.
    SsRenderPlatform::getInstance()->drawPart(*sprite, state ? *state : sprite->getState());
}

void ssDrawMesh(const SsPartState& state, const CustomSprite* sprite) {
    if (sprite) SsRenderPlatform::getInstance()->drawMesh(state, *sprite);
}

void ssDebugPrint(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const std::string text = engine::Log::formatV(format, args);
    va_end(args);
    // The finished text goes in as an argument, not as the format, so a percent sign in a path is
    // not interpreted a second time.
    engine::Log::warning("%s", text.c_str());
}

}  // namespace ss
