#pragma once

#include <string>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/UniformValue.h"

namespace engine {

class Texture2D;

// A program with a set of uniform values of its own. Nodes hold one; the
// renderer applies it before a batch is drawn, so nodes sharing one state
// (and texture and blend function) are drawn in one call. A texture uniform
// takes the next free texture unit from 1 (unit 0 is the node's texture).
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

protected:
    GLProgramState() = default;

private:
    struct Entry {
        std::string name;
        UniformValue value;
    };

    const UniformValue* find(const std::string& name) const;
    void set(const std::string& name, const UniformValue& value);

    RefPtr<GLProgram> _program;
    std::vector<Entry> _uniforms;
    int _nextTextureUnit = 1;
};

}  // namespace engine
