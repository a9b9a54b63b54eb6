#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture2D.h"

namespace ss {

class CustomSprite;
struct SsPartState;

// Texture slots shared by every SpriteStudio data set.
constexpr int SS_TEXTURE_SLOT_COUNT = 512;

// The six programs of part drawing (the seventh, the default, is the
// engine's position-texture-colour program).
enum class SsProgram : int { Mask, MixByRate, MixByVertexAlpha, Multiply, Add, Subtract, Count };

// The layer between the SpriteStudio players and GL, one for the process
// (main thread only): the texture slot table the data sets load their
// images into, the part programs, the per-part blend modes and stencil
// masks, and the drawing of one part quad or mesh with a render cache that
// skips repeated texture binds, blend changes and mask states.
//
// Parts are drawn inside an engine custom render command, between
// ssBeginRender and ssEndRender; geometry is streamed through a vertex
// buffer of its own (attributes a_position 0, a_color 1, a_texCoord 2).
// ssEndRender puts back the blend equation and function and the stencil
// test the engine expects.
//
// The free functions below are the names the players call; they act on the
// one platform.
class SsRenderPlatform {
public:
    // Uniforms of the part programs, by index: the projection, the sampler,
    // "u_rate" (mask and the two mix programs).
    enum Uniform : int { UNIFORM_MVP_MATRIX = 0, UNIFORM_TEXTURE = 1, UNIFORM_RATE = 2, UNIFORM_COUNT = 3 };

    // What one begin .. end drew: texture binds and blend-mode changes done
    // (repeats are skipped), mask states applied, draw calls.
    struct Stats {
        int textureBinds = 0;
        int blendModeChanges = 0;
        int maskStateChanges = 0;
        int drawCalls = 0;
    };

    static SsRenderPlatform* getInstance();
    // Destroys the platform: the slots let their textures go, GL objects of
    // the current context are deleted.
    static void purge();

    ~SsRenderPlatform();
    SsRenderPlatform(const SsRenderPlatform&) = delete;
    SsRenderPlatform& operator=(const SsRenderPlatform&) = delete;

    // --- texture slots ---------------------------------------------------------------------
    // Empties every slot and starts the search for a free slot at 0.
    void resetTextures();
    // Loads the image (through the engine's texture cache, so an image
    // shared by several files decodes once) into the next free slot and
    // sets its wrap mode (0 clamp, 1 repeat, 2 mirrored repeat) and filter
    // (0 nearest, 1 linear). -1, logged, when the image cannot be loaded or
    // no slot is free.
    int loadTexture(const std::string& path, int wrapMode, int filterMode);
    // Empties a slot, taking its texture out of the engine's texture cache;
    // false for an empty slot.
    bool releaseTexture(int slot);
    // Null for -1, an empty slot or a number outside the table.
    engine::Texture2D* getTexture(int slot) const;
    const std::string& getTexturePath(int slot) const;
    int getUsedSlotCount() const;

    // --- programs -------------------------------------------------------------------------
    // Makes the programs not made yet; records nodeProgram (or the engine's
    // position-texture-colour program when null) as the default program
    // when none is recorded.
    void initShaders(engine::GLProgram* nodeProgram);
    engine::GLProgram* getProgram(SsProgram program) const;
    engine::GLProgram* getDefaultProgram() const { return _defaultProgram.get(); }

    // --- drawing --------------------------------------------------------------------------
    void beginRender();
    void endRender(bool masksEnabled);
    void clearMask();
    void applyMaskState(int partType, bool maskInfluence);
    void setColorBlendProgram(int function, float rate, int target);
    void drawPart(const CustomSprite& sprite, const SsPartState& state);
    void drawMesh(const SsPartState& state, const CustomSprite& sprite);

    const Stats& getStats() const { return _stats; }

private:
    struct TextureSlot {
        engine::RefPtr<engine::Texture2D> texture;
        std::string path;
    };
    struct ProgramEntry {
        engine::RefPtr<engine::GLProgram> program;
        GLuint builtName = 0;
        uint32_t builtGeneration = 0;
        std::array<GLint, UNIFORM_COUNT> locations{-1, -1, -1};
    };
    // Within one begin .. end; -1 when not set yet.
    struct RenderCache {
        int64_t texture = -1;
        int blendMode = -1;
        int partType = -1;
        int maskInfluence = -1;
        bool stencilWasEnabled = false;
    };

    SsRenderPlatform();
    bool ensureGLObjects();
    void releaseGLObjects();
    // Uses a part program with the current projection and sampler 0 (and
    // the rate when the program has one).
    bool useProgram(SsProgram program, float rate);
    void useDefaultProgram();
    void applyBlendMode(int mode);
    void draw(GLenum mode, const engine::V3F_C4B_T2F* vertices, size_t vertexCount, const uint16_t* indices,
              size_t indexCount);

    std::array<TextureSlot, SS_TEXTURE_SLOT_COUNT> _slots;
    int _currentSlot = 0;

    std::array<ProgramEntry, static_cast<size_t>(SsProgram::Count)> _programs;
    engine::RefPtr<engine::GLProgram> _defaultProgram;

    RenderCache _cache;
    Stats _stats;

    GLuint _vao = 0, _vbo = 0, _ibo = 0;
    uint32_t _glGeneration = 0;
    // Scratch for meshes, kept between draws.
    std::vector<engine::V3F_C4B_T2F> _meshVertices;
    std::vector<uint16_t> _meshIndices;
};

// --- the players' names for the platform's operations ---------------------------------------------
// Empties all texture slots (the first SpriteStudio player made calls it).
void resetSsRenderPlatform();
int ssLoadTexture(const std::string& path, int wrapMode, int filterMode);
bool ssReleaseTexture(int slot);
// Top-level draw: blending on, depth test off, blend equation add, the
// stencil test's state remembered, the render cache forgotten.
void ssBeginRender();
// End of a top-level draw: the mask state cleared when masks are enabled,
// blend equation add with (source alpha, one minus source alpha), the
// stencil test off unless it was on at ssBeginRender.
void ssEndRender(bool masksEnabled);
// Clears the stencil, turns its test off and colour writes on, and forgets
// the last part type and mask influence.
void ssClearMask();
// Colour-blend function 0 mix (by rate for the whole-quad target, else by
// vertex alpha), 1 multiply, 2 add, 3 subtract: uses its program with the
// projection, sampler 0 and, for the mix programs, "u_rate" = rate. Other
// functions leave the program in use.
void ssSetColorBlendProgram(int function, float rate, int target);
// Draws one part quad (or mesh) of the sprite with the given state, or with
// its own.
void ssDrawPart(const CustomSprite* sprite, const SsPartState* state = nullptr);
// Draws the mesh of a mesh part with its texture and blend mode in place.
void ssDrawMesh(const SsPartState& state, const CustomSprite* sprite);
// A log line (formatted without a fixed buffer; text from files goes in as
// arguments only).
void ssDebugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ss
