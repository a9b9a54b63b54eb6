#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GL.h"
#include "engine/render/UniformValue.h"

namespace engine {

class GLProgram;

// The state-slot variant of a program: the same picture with each of the
// program's own values (float, vec2, vec3, vec4 and int uniforms) read from
// an array with one entry per program state, the entry chosen per vertex
// (bits 8 and up of the slot attribute, location 3). Draws of programs with
// the same sources but values of their own, such as objects that each hold
// a damage flash or a darkness filter, then go out in one call: the renderer
// fills the arrays with the values of the states in the batch.
//
// Only "#version 330" sources whose uniforms are declared one per line as
// `uniform <type> <name>;` have one, with the texture sampled through
// CC_Texture0 or u_texture; a program with other samplers, matrices or
// arrays of its own draws as before, one call per set of values.
class StateSlotVariant : public Ref {
public:
    struct Uniform {
        std::string name;
        UniformValue::Type type = UniformValue::Type::Float;
        GLint location = -1;  // of the array in the variant's build
    };

    // Most states one draw takes; the GL's uniform space may allow fewer.
    static constexpr uint32_t MAX_STATES = 64;

    // The variant of programs with these sources, or null when they have
    // none (or no context is current to size it).
    static RefPtr<StateSlotVariant> make(const std::string& vertexSource, const std::string& fragmentSource);

    // Writes the sources of the variant for `states` entries and lists its
    // uniforms; false when the sources do not qualify.
    static bool rewrite(const std::string& vertexSource, const std::string& fragmentSource, uint32_t states,
                        std::string& vertexOut, std::string& fragmentOut, std::vector<Uniform>* uniforms);

    GLProgram* getProgram() const { return _program.get(); }
    const std::vector<Uniform>& getUniforms() const { return _uniforms; }
    uint32_t getCapacity() const { return _capacity; }

    // The locations of the uniforms in a program built from the same
    // sources, in getUniforms() order.
    std::vector<GLint> locationsIn(GLProgram& original) const;
    // Binds the variant and uploads the values of a batch's states: for
    // each state, the values in getUniforms() order.
    bool bindWithValues(const std::vector<const UniformValue*>& values, uint32_t stateCount);

private:
    StateSlotVariant() = default;
    bool resolveLocations();

    RefPtr<GLProgram> _program;
    std::vector<Uniform> _uniforms;
    uint32_t _capacity = 0;
    uint32_t _resolvedLink = 0;
    std::vector<float> _scratch;
    std::vector<GLint> _scratchInts;
};

}  // namespace engine
