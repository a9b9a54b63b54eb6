/*
 * Holds a program together with named uniform values and gets them to the GPU. Setters store a
 * value by name and raise a version number when something really changed. The values leave in one
 * of two ways: appendValues hands them out with their locations, and apply writes them to the
 * program at once. Both resolve locations through locationOf, which asks the program again only
 * after a new build.
 */
#include "engine/render/GLProgramState.h"

#include "engine/core/Director.h"
#include "engine/render/GLContext.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramStateCache.h"
#include "engine/render/Texture2D.h"

namespace engine {

RefPtr<GLProgramState> GLProgramState::create(GLProgram* program) {
    if (!program) return nullptr;
    RefPtr<GLProgramState> state(new GLProgramState());
    state->_program = program;
    return state;
}

GLProgramState* GLProgramState::getOrCreateWithGLProgram(GLProgram* program) {
    return GLProgramStateCache::getInstance()->getGLProgramState(program);
}

// A name the program cache cannot supply gives a null program, and the state cache answers that
// with null.
GLProgramState* GLProgramState::getOrCreateWithGLProgramName(const std::string& name) {
    return getOrCreateWithGLProgram(GLProgramCache::getInstance()->getGLProgram(name));
}

// The copied locations stay valid because the program is the same. The version starts again at 0
// and the recorded values are left out, so the copy is recorded afresh.
RefPtr<GLProgramState> GLProgramState::clone() const {
    RefPtr<GLProgramState> copy(new GLProgramState());
    copy->_program = _program;
    copy->_uniforms = _uniforms;
    copy->_nextTextureUnit = _nextTextureUnit;
    return copy;
}

void GLProgramState::setGLProgram(GLProgram* program) {
    if (_program.get() == program) return;
    _program = program;
    // Link counts of two programs can be equal, for example both 1, so the old locations would
    // look current. Setting 0 forces a new lookup.
    for (Entry& e : _uniforms) e.linkCount = 0;
    ++_version;
}

// The pointer leads into the vector, so adding a uniform may invalidate it.
const UniformValue* GLProgramState::find(const std::string& name) const {
    for (const auto& e : _uniforms)
        if (e.name == name) return &e.value;
    return nullptr;
}

void GLProgramState::set(const std::string& name, const UniformValue& value) {
    for (auto& e : _uniforms) {
        if (e.name == name) {
            // Setting an equal value leaves the version alone, so values recorded earlier can be
            // reused.
            if (e.value == value) return;
            e.value = value;
            ++_version;
            return;
        }
    }
    _uniforms.push_back({name, value});
    ++_version;
}

GLint GLProgramState::locationOf(Entry& entry) {
    const uint32_t link = _program->getLinkCount();
    if (entry.linkCount != link || link == 0) {
        entry.location = _program->getUniformLocation(entry.name);
        // The count is read again because the lookup may itself have built the program, for
        // example taking it from 0 to 1.
        entry.linkCount = _program->getLinkCount();
    }
    return entry.location;
}

void GLProgramState::appendValues(std::vector<std::pair<GLint, UniformValue>>& out) {
    // getProgram builds the program when needed, so the locations below belong to a finished
    // build.
    if (!_program || !_program->getProgram()) return;
    for (Entry& e : _uniforms) {
        const GLint loc = locationOf(e);
        // Samplers are kept even without a location: their texture is bound.
        if (loc >= 0 || e.value.getType() == UniformValue::Type::Texture) out.emplace_back(loc, e.value);
    }
}

void GLProgramState::setUniformInt(const std::string& name, int value) {
    set(name, UniformValue::fromInt(value));
}
void GLProgramState::setUniformFloat(const std::string& name, float value) {
    set(name, UniformValue::fromFloat(value));
}
void GLProgramState::setUniformVec2(const std::string& name, const Vec2& value) {
    set(name, UniformValue::fromVec2(value));
}
void GLProgramState::setUniformVec3(const std::string& name, const Vec3& value) {
    set(name, UniformValue::fromVec3(value));
}
void GLProgramState::setUniformVec4(const std::string& name, float x, float y, float z, float w) {
    set(name, UniformValue::fromVec4(x, y, z, w));
}
void GLProgramState::setUniformMat4(const std::string& name, const Mat4& value) {
    set(name, UniformValue::fromMat4(value));
}

void GLProgramState::setUniformTexture(const std::string& name, Texture2D* texture) {
    const UniformValue* old = find(name);
    // A sampler keeps its unit when its texture is replaced.
    const int unit =
        (old && old->getType() == UniformValue::Type::Texture) ? old->getTextureUnit() : _nextTextureUnit++;
    set(name, UniformValue::fromTexture(texture, unit));
}

bool GLProgramState::apply(const Mat4& projection) {
    // Uniform writes go to the program in use, so this comes first. It also uploads the program's
    // own values, which the state's values of the same name then overwrite.
    if (!_program || !_program->use()) return false;
    _program->setUniformsForBuiltins(projection);
    for (Entry& e : _uniforms) {
        if (e.value.getType() == UniformValue::Type::Texture) {
            Texture2D* texture = e.value.getTexture();
            GLContext::bindTexture2D(static_cast<GLuint>(e.value.getTextureUnit()),
                                     texture ? texture->getName() : 0);
        }
        e.value.upload(locationOf(e));
    }
    // Binding may have left another unit active; later texture calls expect unit 0.
    GLContext::activeTexture(0);
    return true;
}

bool GLProgramState::apply() {
    return apply(Director::getInstance()->getMatrix(MATRIX_STACK_TYPE::MATRIX_STACK_PROJECTION));
}

}  // namespace engine
