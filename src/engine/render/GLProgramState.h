#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/UniformValue.h"

namespace engine {

class Texture2D;

// Uniform values with their locations in a built program, as a draw was
// recorded with them (shared, never changed once made).
struct RecordedUniforms {
    std::vector<std::pair<GLint, UniformValue>> values;
    uint64_t hash = 0;
};

// A program with a set of uniform values of its own. Nodes hold one; the
// renderer takes its values (and the program's own) when a draw is recorded
// and applies them before the batch is drawn, so nodes whose states hold
// the same program and values (and texture and blend function) are drawn in
// one call, and a value changed between two draws of one frame gives each
// draw its own value. A texture uniform takes the next free texture unit
// from 1 (unit 0 is the node's texture).
class GLProgramState : public Ref {
public:
    static RefPtr<GLProgramState> create(GLProgram* program);
    // The state shared by every node that uses the program unchanged
    // (GLProgramStateCache).
    static GLProgramState* getOrCreateWithGLProgram(GLProgram* program);
    static GLProgramState* getOrCreateWithGLProgramName(const std::string& name);

    // A new state with the same program and values.
    RefPtr<GLProgramState> clone() const;

    GLProgram* getGLProgram() const { return _program.get(); }
    void setGLProgram(GLProgram* program);

    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformColor(const std::string& name, const Color4F& c) {
        setUniformVec4(name, c.r, c.g, c.b, c.a);
    }
    void setUniformMat4(const std::string& name, const Mat4& value);
    // Binds the texture to the sampler (kept alive by the state).
    void setUniformTexture(const std::string& name, Texture2D* texture);

    bool hasUniform(const std::string& name) const { return find(name) != nullptr; }
    const UniformValue* getUniformValue(const std::string& name) const { return find(name); }
    size_t getUniformCount() const { return _uniforms.size(); }

    // Uses the program with the projection and uploads the values, binding
    // the textures to their units. False when the program cannot be used.
    bool apply(const Mat4& projection);
    // The same with the director's current projection.
    bool apply();

    // Grows by one each time a value or the program changes.
    uint32_t getVersion() const { return _version; }
    // The values with their locations in the built program (resolved once
    // per build, not per draw).
    void appendValues(std::vector<std::pair<GLint, UniformValue>>& out);

protected:
    GLProgramState() = default;

private:
    friend class Renderer;

    struct Entry {
        std::string name;
        UniformValue value;
        GLint location = -1;
        uint32_t linkCount = 0;  // of the program the location is for (0: none yet)
    };

    const UniformValue* find(const std::string& name) const;
    void set(const std::string& name, const UniformValue& value);
    GLint locationOf(Entry& entry);

    RefPtr<GLProgram> _program;
    std::vector<Entry> _uniforms;
    int _nextTextureUnit = 1;
    uint32_t _version = 0;

    // Renderer bookkeeping: the values recorded last, for reuse while they
    // have not changed (across frames), and their entry in the flush being
    // recorded.
    std::shared_ptr<const RecordedUniforms> _recordedUniforms;
    uint32_t _recordedVersion = 0;
    uint32_t _recordedProgramVersion = 0;
    uint32_t _recordedLinkCount = 0;
    uint64_t _recordedFlush = 0;
    uint32_t _recordedSnapshot = 0;
};

}  // namespace engine
