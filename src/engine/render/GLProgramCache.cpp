/*
 * Makes and keeps shader programs by name. A lookup first searches the map; on a miss it compares
 * the name with the built-in ones, builds that program from the sources below and stores it. The
 * sprite program also gets a second program as its texture-slot variant, so one call can draw from
 * several textures. The cache holds a reference to each program, and callers get plain pointers.
 */
#include "engine/render/GLProgramCache.h"

#include <memory>

#include "engine/render/ShaderSources.h"

namespace engine {
namespace {

// The static sits inside a function so that it is built at first use, whatever the order in which
// other files' globals start.
std::unique_ptr<GLProgramCache>& instance() {
    static std::unique_ptr<GLProgramCache> cache;
    return cache;
}

constexpr const char* kPositionTextureColorFrag = R"(#version 330 core
in vec4 v_fragmentColor;
in vec2 v_texCoord;
uniform sampler2D CC_Texture0;
out vec4 fragColor;
void main() {
    fragColor = v_fragmentColor * texture(CC_Texture0, v_texCoord);
}
)";

// The sprite program drawing from one of 8 textures chosen per vertex.
constexpr const char* kPositionTextureSlotColorVert = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texCoord;
layout(location = 3) in uint a_texSlot;
uniform mat4 CC_PMatrix;
out vec4 v_fragmentColor;
out vec2 v_texCoord;
flat out uint v_texSlot;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
    v_texSlot = a_texSlot;
}
)";

// GLSL 3.30 allows only constant indices into a sampler array, hence one sampler per slot and a
// switch. The default branch takes slot 7 and any larger number, so t is set on each path.
constexpr const char* kPositionTextureSlotColorFrag = R"(#version 330 core
in vec4 v_fragmentColor;
in vec2 v_texCoord;
flat in uint v_texSlot;
uniform sampler2D CC_Slot0;
uniform sampler2D CC_Slot1;
uniform sampler2D CC_Slot2;
uniform sampler2D CC_Slot3;
uniform sampler2D CC_Slot4;
uniform sampler2D CC_Slot5;
uniform sampler2D CC_Slot6;
uniform sampler2D CC_Slot7;
out vec4 fragColor;
void main() {
    // Derivatives outside the branches (where every fragment runs them), so
    // sampling picks the same filter as the one-texture program.
    vec2 dx = dFdx(v_texCoord);
    vec2 dy = dFdy(v_texCoord);
    vec4 t;
    switch (v_texSlot) {
        case 0u: t = textureGrad(CC_Slot0, v_texCoord, dx, dy); break;
        case 1u: t = textureGrad(CC_Slot1, v_texCoord, dx, dy); break;
        case 2u: t = textureGrad(CC_Slot2, v_texCoord, dx, dy); break;
        case 3u: t = textureGrad(CC_Slot3, v_texCoord, dx, dy); break;
        case 4u: t = textureGrad(CC_Slot4, v_texCoord, dx, dy); break;
        case 5u: t = textureGrad(CC_Slot5, v_texCoord, dx, dy); break;
        case 6u: t = textureGrad(CC_Slot6, v_texCoord, dx, dy); break;
        default: t = textureGrad(CC_Slot7, v_texCoord, dx, dy); break;
    }
    fragColor = v_fragmentColor * t;
}
)";

// It takes no texture coordinate, and the fragment stage has no sampler, so the texture of a draw
// does not matter to this program.
constexpr const char* kPositionColorVert = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec4 a_color;
uniform mat4 CC_PMatrix;
out vec4 v_fragmentColor;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

constexpr const char* kPositionColorFrag = R"(#version 330 core
in vec4 v_fragmentColor;
out vec4 fragColor;
void main() {
    fragColor = v_fragmentColor;
}
)";

}  // namespace

GLProgramCache* GLProgramCache::getInstance() {
    auto& cache = instance();
    if (!cache) cache.reset(new GLProgramCache());
    return cache.get();
}

void GLProgramCache::destroyInstance() {
    instance().reset();
}

// Each call makes new objects. The plain and noMVP names use the same sources, yet asking for both
// through the cache gives two separate programs.
RefPtr<GLProgram> GLProgramCache::makeBuiltIn(const std::string& name) const {
    if (name == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR ||
        name == GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP) {
        RefPtr<GLProgram> program =
            GLProgram::createWithByteArrays(kPositionTextureColorVert, kPositionTextureColorFrag);
        RefPtr<GLProgram> slots =
            GLProgram::createWithByteArrays(kPositionTextureSlotColorVert, kPositionTextureSlotColorFrag);
        // The program takes its own reference to the variant, which therefore outlives the local
        // pointer. If only the variant fails, sprites still get the plain program without one.
        if (program && slots) program->setTextureSlotVariant(slots.get());
        return program;
    }
    if (name == GLProgram::SHADER_NAME_POSITION_COLOR || name == GLProgram::SHADER_NAME_POSITION_COLOR_NO_MVP)
        return GLProgram::createWithByteArrays(kPositionColorVert, kPositionColorFrag);
    return nullptr;
}

GLProgram* GLProgramCache::getGLProgram(const std::string& name) {
    auto it = _programs.find(name);
    if (it != _programs.end()) return it->second.get();
    RefPtr<GLProgram> program = makeBuiltIn(name);
    // A failure is not stored, so the next request for the name tries again.
    if (!program) return nullptr;
    GLProgram* raw = program.get();
    _programs.emplace(name, std::move(program));
    return raw;
}

GLProgram* GLProgramCache::findGLProgram(const std::string& name) const {
    auto it = _programs.find(name);
    return it != _programs.end() ? it->second.get() : nullptr;
}

// A null program removes the name. An existing entry is replaced, which also works for built-in
// names, since getGLProgram searches the map first.
void GLProgramCache::addGLProgram(GLProgram* program, const std::string& name) {
    if (program)
        _programs[name] = program;
    else
        _programs.erase(name);
}

void GLProgramCache::reloadDefaultGLPrograms() {
    // Programs put in by addGLProgram go too, and must be added again by their owner.
    _programs.clear();
}

}  // namespace engine
