/*
 * Rewrites a program's shader sources so that one draw can serve several program states, then
 * builds the result and feeds it values. rewrite turns each of the program's own uniforms into an
 * array and picks the entry from the slot attribute, which the vertex stage passes on to the
 * fragment stage. make runs it twice, first to learn the uniforms and then with the capacity the
 * GL has room for. At draw time bindWithValues binds the program, refreshes the array locations
 * after a relink and uploads one array per uniform. The order of the uniform list ties these steps
 * together: locations and values both follow it.
 */
#include "engine/render/StateSlotVariant.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <sstream>

#include "engine/render/GLProgram.h"

namespace engine {
namespace {

// Used both for the declarations in rewriteStage and for the lookup in resolveLocations, so both
// must keep using the same suffix.
constexpr const char* kArraySuffix = "_zsStates";

// The words of a line, split at white space.
std::vector<std::string> wordsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Names are pasted into generated GLSL, so they must be plain identifiers. This also turns away
// arrays: "a[4]" fails at the bracket. The casts are needed because the character functions are
// undefined for negative values.
bool isIdentifier(const std::string& s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
}

std::optional<UniformValue::Type> valueType(const std::string& glslType) {
    if (glslType == "float") return UniformValue::Type::Float;
    if (glslType == "vec2") return UniformValue::Type::Vec2;
    if (glslType == "vec3") return UniformValue::Type::Vec3;
    if (glslType == "vec4") return UniformValue::Type::Vec4;
    if (glslType == "int") return UniformValue::Type::Int;
    return std::nullopt;
}

// These matrices stay ordinary uniforms, shared by all states of a draw.
bool isBuiltin(const std::string& name) {
    return name == GLProgram::UNIFORM_NAME_P_MATRIX || name == GLProgram::UNIFORM_NAME_MV_MATRIX ||
           name == GLProgram::UNIFORM_NAME_MVP_MATRIX;
}

bool isMainSampler(const std::string& type, const std::string& name) {
    return type == "sampler2D" && (name == GLProgram::UNIFORM_NAME_SAMPLER0 || name == GLProgram::UNIFORM_NAME_U_TEXTURE);
}

// Rewrites one stage: its own uniforms become arrays read at `index`, and
// `declarations` go right after the version line. False when a uniform is
// of a kind the variant cannot carry.
bool rewriteStage(const std::string& source, uint32_t states, const std::string& declarations,
                  const std::string& index, std::string& out, std::vector<StateSlotVariant::Uniform>& uniforms) {
    std::istringstream in(source);
    std::ostringstream result;
    bool versionSeen = false;
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> words = wordsOf(line);
        if (!versionSeen) {
            // Blank lines before the version line are dropped. Only its first two words are
            // checked, so "#version 330 core" passes as well.
            if (words.empty()) continue;
            if (words.size() < 2 || words[0] != "#version" || words[1] != "330") return false;
            versionSeen = true;
            // GLSL wants the version directive ahead of all declarations, so the added ones follow
            // it directly.
            result << line << '\n' << declarations;
            continue;
        }
        // Lines without the word pass through unchanged. One that has it in any other form, even
        // in a comment, makes the whole stage unsuitable instead of being guessed at.
        if (line.find("uniform") == std::string::npos) {
            result << line << '\n';
            continue;
        }
        // Only `uniform <type> <name>;` on a line of its own.
        if (words.size() != 3 || words[0] != "uniform" || words[2].size() < 2 || words[2].back() != ';')
            return false;
        const std::string& type = words[1];
        const std::string name = words[2].substr(0, words[2].size() - 1);
        if (!isIdentifier(name)) return false;
        if (isBuiltin(name) || isMainSampler(type, name)) {
            result << line << '\n';
            continue;
        }
        const std::optional<UniformValue::Type> kind = valueType(type);
        if (!kind) return false;
        // With 8 states, "uniform vec4 u_tint;" in the fragment stage becomes an array
        // u_tint_zsStates[8] and a macro that turns u_tint into u_tint_zsStates[v_zsState]. The
        // shader body can then stay as written.
        result << "uniform " << type << ' ' << name << kArraySuffix << '[' << states << "];\n"
               << "#define " << name << ' ' << name << kArraySuffix << '[' << index << "]\n";
        // The list is shared by both stages, so a uniform declared in each appears once, and its
        // types must agree. The location stays -1 until the program is built.
        const auto known = std::find_if(uniforms.begin(), uniforms.end(),
                                        [&](const StateSlotVariant::Uniform& u) { return u.name == name; });
        if (known == uniforms.end()) {
            uniforms.push_back({name, *kind, -1});
        } else if (known->type != *kind) {
            return false;
        }
    }
    out = result.str();
    return versionSeen;
}

// Puts `statement` first in the body of main().
bool enterMain(std::string& source, const std::string& statement) {
    // A plain text search: the first "void main" counts, and the first brace after it is taken as
    // the start of the body.
    const size_t main = source.find("void main");
    if (main == std::string::npos) return false;
    const size_t brace = source.find('{', main);
    if (brace == std::string::npos) return false;
    source.insert(brace + 1, "\n    " + statement + "\n");
    return true;
}

GLint maxUniformVectors(GLenum components) {
    // The limit counts single components, four to a vector, so 4096 components make 1024 vectors.
    // Starting at 0 means no room when the query writes nothing.
    GLint n = 0;
    glGetIntegerv(components, &n);
    return n / 4;
}

}  // namespace

bool StateSlotVariant::rewrite(const std::string& vertexSource, const std::string& fragmentSource, uint32_t states,
                               std::string& vertexOut, std::string& fragmentOut, std::vector<Uniform>* uniforms) {
    std::vector<Uniform> found;
    // The slot's low eight bits are shifted out and the rest is the state index: slot 773 is 3 *
    // 256 + 5 and selects entry 3. The vertex stage can read the attribute directly, while the
    // fragment stage needs the flat copy, which enterMain sets before any other statement.
    if (!rewriteStage(vertexSource, states,
                      "layout(location = 3) in uint a_zsSlot;\nflat out uint v_zsState;\n", "a_zsSlot >> 8u",
                      vertexOut, found) ||
        !rewriteStage(fragmentSource, states, "flat in uint v_zsState;\n", "v_zsState", fragmentOut, found) ||
        !enterMain(vertexOut, "v_zsState = a_zsSlot >> 8u;"))
        return false;
    if (found.empty()) return false;  // nothing of its own: its draws batch already
    if (uniforms) *uniforms = std::move(found);
    return true;
}

RefPtr<StateSlotVariant> StateSlotVariant::make(const std::string& vertexSource, const std::string& fragmentSource) {
    // Sized by the uniform space both stages have, with room for the
    // built-in values.
    std::string vertex, fragment;
    std::vector<Uniform> uniforms;
    // A trial run with 2 states, made only to qualify the sources and count the uniforms; its text
    // is overwritten below.
    if (!rewrite(vertexSource, fragmentSource, 2, vertex, fragment, &uniforms)) return nullptr;
    // The tighter stage decides, and 16 vectors are set aside.
    const GLint vectors = std::min(maxUniformVectors(GL_MAX_VERTEX_UNIFORM_COMPONENTS),
                                   maxUniformVectors(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS)) -
                          16;
    // Each array entry is counted as a full vector, even a float. With 1024 vectors and 20
    // uniforms, 1008 / 20 gives 50 states; with 10 uniforms the result of 100 is cut to 64. The
    // clamp to 0 keeps a negative count from wrapping when cast, and the divisor is not zero
    // because rewrite fails without uniforms.
    const uint32_t capacity =
        std::min<uint32_t>(MAX_STATES, static_cast<uint32_t>(std::max<GLint>(vectors, 0)) / uniforms.size());
    // With room for fewer than two states, a draw could not combine anything.
    if (capacity < 2) return nullptr;
    if (!rewrite(vertexSource, fragmentSource, capacity, vertex, fragment, &uniforms)) return nullptr;
    RefPtr<GLProgram> program = GLProgram::createWithByteArrays(vertex.c_str(), fragment.c_str());
    if (!program || !program->getProgram()) return nullptr;
    RefPtr<StateSlotVariant> variant(new StateSlotVariant());
    variant->_program = program;
    variant->_uniforms = std::move(uniforms);
    variant->_capacity = capacity;
    if (!variant->resolveLocations()) return nullptr;
    return variant;
}

bool StateSlotVariant::resolveLocations() {
    // Locations belong to one link of the program, so they are looked up again when the link count
    // changes. A stored 0 means they have not been resolved yet.
    if (_resolvedLink == _program->getLinkCount() && _resolvedLink != 0) return true;
    const GLuint name = _program->getProgram();
    if (!name) return false;
    for (Uniform& u : _uniforms) {
        // An array the compiler dropped (unused) takes no values.
        u.location = glGetUniformLocation(name, (u.name + kArraySuffix + "[0]").c_str());
    }
    _resolvedLink = _program->getLinkCount();
    return true;
}

// One location per uniform in list order, so an index here matches the same index in the values
// given to bindWithValues.
std::vector<GLint> StateSlotVariant::locationsIn(GLProgram& original) const {
    std::vector<GLint> locations;
    locations.reserve(_uniforms.size());
    for (const Uniform& u : _uniforms) locations.push_back(original.getUniformLocation(u.name));
    return locations;
}

bool StateSlotVariant::bindWithValues(const std::vector<const UniformValue*>& values, uint32_t stateCount) {
    // The bind must come first, because the glUniform calls below write to the program in use.
    if (!_program->bind() || !resolveLocations()) return false;
    const size_t count = _uniforms.size();
    for (size_t k = 0; k < count; ++k) {
        const Uniform& u = _uniforms[k];
        if (u.location < 0) continue;
        const auto n = static_cast<GLsizei>(stateCount);
        if (u.type == UniformValue::Type::Int) {
            _scratchInts.resize(stateCount);
            // Values are grouped by state, but GL wants each uniform's entries together. With 3
            // uniforms, the value of uniform 1 for state 2 is at 2 * 3 + 1 = 7, so the list must
            // hold stateCount times the uniform count.
            for (uint32_t i = 0; i < stateCount; ++i) _scratchInts[i] = values[i * count + k]->getInt();
            glUniform1iv(u.location, n, _scratchInts.data());
            continue;
        }
        const size_t components = u.type == UniformValue::Type::Float  ? 1
                                  : u.type == UniformValue::Type::Vec2 ? 2
                                  : u.type == UniformValue::Type::Vec3 ? 3
                                                                       : 4;
        // The scratch vectors are members so that their memory is reused from one uniform and one
        // call to the next.
        _scratch.resize(stateCount * components);
        // Packs the components without gaps: for a vec3, state 2 starts at float 6.
        for (uint32_t i = 0; i < stateCount; ++i)
            for (size_t c = 0; c < components; ++c) _scratch[i * components + c] = values[i * count + k]->getFloat(c);
        switch (components) {
            case 1: glUniform1fv(u.location, n, _scratch.data()); break;
            case 2: glUniform2fv(u.location, n, _scratch.data()); break;
            case 3: glUniform3fv(u.location, n, _scratch.data()); break;
            default: glUniform4fv(u.location, n, _scratch.data()); break;
        }
    }
    return true;
}

}  // namespace engine
