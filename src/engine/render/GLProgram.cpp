/*
 * Builds a GLSL program from two source strings and keeps it usable when the GL context is
 * replaced. The sources, extra attribute bindings and uniform values stay in memory, so calls that
 * need the GL program go through ensureBuilt(), which compiles and links on first use in a context
 * and again when the context generation has moved on. Named setters only store values in _pending;
 * use() binds the program and uploads them, while appendValues() hands them out with their
 * locations instead. Location setters and setUniformsForBuiltins() write straight to GL and
 * therefore need this program to be in use already.
 */
#include "engine/render/GLProgram.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/render/GLContext.h"

namespace engine {
namespace {

// Lets sources written with the older attribute/varying keywords compile as GLSL 3.30 core. In the
// vertex stage a varying is an output; the fragment header maps the same word to an input.
constexpr const char* kVertexCompatHeader =
    "#version 330 core\n"
    "#define attribute in\n"
    "#define varying out\n"
    "#define texture2D texture\n";

// The core profile has no gl_FragColor, so a declared output takes its place through the macro.
constexpr const char* kFragmentCompatHeader =
    "#version 330 core\n"
    "#define varying in\n"
    "#define texture2D texture\n"
    "out vec4 cc_FragColor;\n"
    "#define gl_FragColor cc_FragColor\n";

// Leading blanks and line breaks are skipped before the comparison; an empty or all-blank source
// counts as having no version line.
bool hasVersionLine(const std::string& source) {
    size_t i = source.find_first_not_of(" \t\r\n");
    return i != std::string::npos && source.compare(i, 8, "#version") == 0;
}

std::string withHeader(const std::string& source, const char* header) {
    if (hasVersionLine(source)) return source;
    return std::string(header) + "#line 1\n" + source;
}

std::string shaderLog(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL counts the terminating zero in the length, so the buffer has room for it, and returning
    // through c_str() cuts the string there. With no log, the single zero byte gives an empty
    // string.
    std::string log(length > 0 ? length : 1, '\0');
    if (length > 0) glGetShaderInfoLog(shader, length, nullptr, log.data());
    return log.c_str();
}

std::string programLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 1, '\0');
    if (length > 0) glGetProgramInfoLog(program, length, nullptr, log.data());
    return log.c_str();
}

// Whether any active uniform of the program is a sampler.
bool hasSampler(GLuint program) {
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        char name[64];
        // Only the type matters here, so it does no harm that names longer than the buffer are cut
        // short.
        glGetActiveUniform(program, static_cast<GLuint>(i), sizeof(name), nullptr, &size, &type, name);
        switch (type) {
            case GL_SAMPLER_1D:
            case GL_SAMPLER_2D:
            case GL_SAMPLER_3D:
            case GL_SAMPLER_CUBE:
            case GL_SAMPLER_2D_RECT:
            case GL_SAMPLER_2D_ARRAY:
            case GL_SAMPLER_2D_SHADOW:
            case GL_SAMPLER_BUFFER:
            case GL_INT_SAMPLER_2D:
            case GL_UNSIGNED_INT_SAMPLER_2D:
                return true;
            default:
                break;
        }
    }
    return false;
}

// Returns 0 on failure, after logging. The log has to be read before the shader is deleted.
GLuint compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::error("GLProgram: %s shader does not compile: %s",
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", shaderLog(shader).c_str());
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// Returns null when a source is missing or the build fails. Without an active context it succeeds
// with nothing compiled yet, so source errors then surface only at the first use.
RefPtr<GLProgram> GLProgram::createWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    RefPtr<GLProgram> program(new GLProgram());
    if (!program->initWithByteArrays(vertexSource, fragmentSource)) return nullptr;
    return program;
}

GLProgram::~GLProgram() {
    releaseProgram();
}

uint32_t GLProgram::currentGeneration() {
    return GLContext::generation();
}

bool GLProgram::initWithByteArrays(const char* vertexSource, const char* fragmentSource) {
    if (!vertexSource || !fragmentSource) {
        Log::error("GLProgram: a shader source is missing");
        return false;
    }
    releaseProgram();
    _vertexSource = withHeader(vertexSource, kVertexCompatHeader);
    _fragmentSource = withHeader(fragmentSource, kFragmentCompatHeader);
    // New sources deserve a fresh attempt even if the previous ones failed in this same context.
    _failed = false;
    return link();
}

// The list holds one entry per name, a repeated name replacing its index, and build() applies the
// whole list before linking. A program that is already built picks up the change only after
// link().
void GLProgram::bindAttribLocation(const std::string& name, GLuint index) {
    for (auto& [n, i] : _extraAttributes) {
        if (n == name) {
            i = index;
            return;
        }
    }
    _extraAttributes.emplace_back(name, index);
    // Takes effect at the next link.
    if (_program && _generation == currentGeneration()) glBindAttribLocation(_program, index, name.c_str());
}

bool GLProgram::link() {
    // Not an error: the build is put off until ensureBuilt() runs with a context.
    if (!GLContext::isActive()) return true;
    if (_program && _generation == currentGeneration()) {
        // Relink to apply attribute bindings made after the first build.
        releaseProgram();
    }
    return ensureBuilt();
}

void GLProgram::releaseProgram() {
    // Names of an older context died with it; only delete our own.
    if (_program && GLContext::isActive() && _generation == currentGeneration())
        GLContext::deleteProgram(_program);
    // Locations belong to one linked program, so they are forgotten together with it.
    _program = 0;
    _locationCache.clear();
    _locP = _locMV = _locMVP = -1;
    _projectionUploaded = false;
}

// Example: a program built in generation 1 is reused until a new context makes the generation 2,
// then built afresh. A failure is remembered with its generation, so broken sources are compiled
// and logged once per context instead of at every use.
bool GLProgram::ensureBuilt() {
    if (!GLContext::isActive()) return false;
    const uint32_t generation = currentGeneration();
    if (_program && _generation == generation) return true;
    if (_failed && _failedGeneration == generation) return false;
    _program = 0;  // from an older context
    _locationCache.clear();
    if (!build()) {
        _failed = true;
        _failedGeneration = generation;
        return false;
    }
    _failed = false;
    _generation = generation;
    return true;
}

bool GLProgram::build() {
    GLuint vs = compile(GL_VERTEX_SHADER, _vertexSource);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, _fragmentSource);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Attribute locations are fixed at link time, so all of these must precede glLinkProgram.
    glBindAttribLocation(program, VERTEX_ATTRIB_POSITION, ATTRIBUTE_NAME_POSITION);
    glBindAttribLocation(program, VERTEX_ATTRIB_COLOR, ATTRIBUTE_NAME_COLOR);
    glBindAttribLocation(program, VERTEX_ATTRIB_TEX_COORD, ATTRIBUTE_NAME_TEX_COORD);
    glBindAttribLocation(program, VERTEX_ATTRIB_TEX_SLOT, ATTRIBUTE_NAME_TEX_SLOT);
    for (const auto& [name, index] : _extraAttributes) glBindAttribLocation(program, index, name.c_str());
    glLinkProgram(program);
    // The linked program no longer needs its shader objects; detaching them lets the deletes take
    // effect at once.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::error("GLProgram: program does not link: %s", programLog(program).c_str());
        glDeleteProgram(program);
        return false;
    }
    // Set only after a successful link, so a failed build leaves _program at 0.
    _program = program;
    ++_linkCount;
    _locP = glGetUniformLocation(program, UNIFORM_NAME_P_MATRIX);
    _locMV = glGetUniformLocation(program, UNIFORM_NAME_MV_MATRIX);
    _locMVP = glGetUniformLocation(program, UNIFORM_NAME_MVP_MATRIX);
    _projectionUploaded = false;
    // Starting from zero loses nothing, because every kept value is marked dirty below.
    _uploadedValues = 0;

    // Samplers are fixed per program: CC_TextureN on unit N, u_texture on 0,
    // the slots CC_SlotN on unit N.
    GLContext::useProgram(program);
    // glUniform1i writes to the program in use, hence the useProgram call before it. A location of
    // -1 means the program has no such active uniform.
    for (int unit = 0; unit < 4; ++unit) {
        const std::string name = "CC_Texture" + std::to_string(unit);
        GLint loc = glGetUniformLocation(program, name.c_str());
        if (loc >= 0) glUniform1i(loc, unit);
    }
    for (int unit = 0; unit < MAX_TEXTURE_SLOTS; ++unit) {
        const std::string name = "CC_Slot" + std::to_string(unit);
        GLint loc = glGetUniformLocation(program, name.c_str());
        if (loc >= 0) glUniform1i(loc, unit);
    }
    GLint loc = glGetUniformLocation(program, UNIFORM_NAME_U_TEXTURE);
    if (loc >= 0) glUniform1i(loc, 0);
    _samplesTexture = hasSampler(program);
    // Every kept value goes up again into the new program.
    for (auto& [name, pending] : _pending) {
        pending.location = glGetUniformLocation(program, name.c_str());
        pending.dirty = true;
    }
    return true;
}

// When no build is possible, the answer is the one already stored.
bool GLProgram::samplesTexture() {
    ensureBuilt();
    return _samplesTexture;
}

// Appends without clearing the list, skips names the program does not have, and leaves the dirty
// flags alone.
void GLProgram::appendValues(std::vector<std::pair<GLint, UniformValue>>& out) {
    if (!ensureBuilt()) return;
    for (const auto& [name, pending] : _pending)
        if (pending.location >= 0) out.emplace_back(pending.location, pending.value);
}

// Example: with three kept values of which one is dirty, one is uploaded; if _uploadedValues is
// not zero, all three are. Binding comes first because uploads go to the program in use.
bool GLProgram::use() {
    if (!bind()) return false;
    // Values the renderer uploaded may have replaced the kept ones.
    const bool all = _uploadedValues != 0;
    _uploadedValues = 0;
    for (auto& [name, pending] : _pending) {
        if (!pending.dirty && !all) continue;
        pending.value.upload(pending.location);
        pending.dirty = false;
    }
    return true;
}

// Makes the program current without uploading any kept value, unlike use().
bool GLProgram::bind() {
    if (!ensureBuilt()) return false;
    GLContext::useProgram(_program);
    return true;
}

GLuint GLProgram::getProgram() {
    return ensureBuilt() ? _program : 0;
}

GLint GLProgram::getUniformLocation(const std::string& name) {
    if (!ensureBuilt()) return -1;
    auto it = _locationCache.find(name);
    if (it != _locationCache.end()) return it->second;
    GLint loc = glGetUniformLocation(_program, name.c_str());
    // A result of -1 is cached too, so asking repeatedly for a missing uniform queries GL once per
    // build.
    _locationCache.emplace(name, loc);
    return loc;
}

GLint GLProgram::getAttribLocation(const std::string& name) {
    if (!ensureBuilt()) return -1;
    return glGetAttribLocation(_program, name.c_str());
}

// Works without a context: the location stays -1 until build() looks it up.
void GLProgram::setPending(const std::string& name, const UniformValue& value) {
    auto it = _pending.find(name);
    if (it == _pending.end()) {
        PendingUniform p;
        p.value = value;
        p.location = (_program && _generation == currentGeneration() && GLContext::isActive())
                         ? glGetUniformLocation(_program, name.c_str())
                         : -1;
        _pending.emplace(name, p);
        ++_valuesVersion;
        return;
    }
    // Setting an equal value changes neither the dirty flag nor _valuesVersion, so the version
    // grows only when a kept value is new or different.
    if (it->second.value == value) return;
    it->second.value = value;
    it->second.dirty = true;
    ++_valuesVersion;
}

void GLProgram::setUniformInt(const std::string& name, int value) {
    setPending(name, UniformValue::fromInt(value));
}
void GLProgram::setUniformFloat(const std::string& name, float value) {
    setPending(name, UniformValue::fromFloat(value));
}
void GLProgram::setUniformVec2(const std::string& name, const Vec2& value) {
    setPending(name, UniformValue::fromVec2(value));
}
void GLProgram::setUniformVec3(const std::string& name, const Vec3& value) {
    setPending(name, UniformValue::fromVec3(value));
}
void GLProgram::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    setPending(name, UniformValue::fromVec4(x, y, z, w));
}
void GLProgram::setUniformMat4(const std::string& name, const Mat4& value) {
    setPending(name, UniformValue::fromMat4(value));
}

// These location setters bypass _pending, so what they write is not restored after a rebuild.
void GLProgram::setUniformLocationWith1i(GLint location, GLint v) {
    if (location >= 0) glUniform1i(location, v);
}
void GLProgram::setUniformLocationWith1f(GLint location, GLfloat v) {
    if (location >= 0) glUniform1f(location, v);
}
void GLProgram::setUniformLocationWith2f(GLint location, GLfloat v1, GLfloat v2) {
    if (location >= 0) glUniform2f(location, v1, v2);
}
void GLProgram::setUniformLocationWith3f(GLint location, GLfloat v1, GLfloat v2, GLfloat v3) {
    if (location >= 0) glUniform3f(location, v1, v2, v3);
}
void GLProgram::setUniformLocationWith4f(GLint location, GLfloat v1, GLfloat v2, GLfloat v3, GLfloat v4) {
    if (location >= 0) glUniform4f(location, v1, v2, v3, v4);
}
void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned int count) {
    // Must come before the comparison below: absent built-ins also have location -1 and would
    // match.
    if (location < 0) return;
    glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
    // A built-in matrix written by hand is uploaded again next time.
    if (location == _locP || location == _locMVP || location == _locMV) _projectionUploaded = false;
}

// Neither builds nor binds. The combined matrix receives the projection alone and the model-view
// the identity, so vertex positions are expected to be transformed already. An unchanged
// projection is not sent again until a rebuild or a hand-written matrix clears
// _projectionUploaded.
void GLProgram::setUniformsForBuiltins(const Mat4& projection) {
    if (!_program || _generation != currentGeneration()) return;
    if (_projectionUploaded && projection == _lastProjection) return;
    if (_locP >= 0) glUniformMatrix4fv(_locP, 1, GL_FALSE, projection.m);
    if (_locMVP >= 0) glUniformMatrix4fv(_locMVP, 1, GL_FALSE, projection.m);
    if (_locMV >= 0) glUniformMatrix4fv(_locMV, 1, GL_FALSE, Mat4::IDENTITY.m);
    _lastProjection = projection;
    _projectionUploaded = true;
}

void GLProgram::setUniformsForBuiltins() {
    setUniformsForBuiltins(Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION));
}

}  // namespace engine
