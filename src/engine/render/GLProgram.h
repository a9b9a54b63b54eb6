#pragma once

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Mat4.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GL.h"
#include "engine/render/UniformValue.h"

namespace engine {

// A vertex + fragment program in GLSL "#version 330 core".
//
// The sources are kept and the program is compiled and linked at its first
// use with a current GL context (and again after a new context). The
// attributes a_position, a_color and a_texCoord are bound to 0, 1 and 2.
// Built-in uniforms: CC_PMatrix (the projection; the renderer puts vertices
// in world space, so the vertex stage applies only this matrix), CC_MVPMatrix
// (the same), CC_MVMatrix (identity), the samplers CC_Texture0..3 on units
// 0..3 and u_texture on unit 0.
//
// A source without a "#version" line is taken as classic GLSL (attribute,
// varying, texture2D, gl_FragColor) and gets a 330 core header that maps
// those words.
//
// Uniform values set by name are kept with the program and uploaded when it
// is next used, so they can be set before any context exists. The renderer
// takes them (with the values of the program state) when a draw is
// recorded, so a value changed between two draws of one frame gives each
// draw its own value.
//
// A program may have a texture-slot variant: the same picture drawn from one
// of several textures chosen per vertex (samplers CC_Slot0..7 on units 0..7,
// slot number in the integer attribute a_texSlot, location 3). The renderer
// draws sprites of different textures in one call through it.
class GLProgram : public Ref {
public:
    enum VertexAttrib : GLuint {
        VERTEX_ATTRIB_POSITION = 0,
        VERTEX_ATTRIB_COLOR = 1,
        VERTEX_ATTRIB_TEX_COORD = 2,
        VERTEX_ATTRIB_TEX_SLOT = 3
    };
    // Samplers of a texture-slot variant.
    static constexpr int MAX_TEXTURE_SLOTS = 8;

    static constexpr const char* ATTRIBUTE_NAME_POSITION = "a_position";
    static constexpr const char* ATTRIBUTE_NAME_COLOR = "a_color";
    static constexpr const char* ATTRIBUTE_NAME_TEX_COORD = "a_texCoord";
    static constexpr const char* ATTRIBUTE_NAME_TEX_SLOT = "a_texSlot";

    static constexpr const char* UNIFORM_NAME_P_MATRIX = "CC_PMatrix";
    static constexpr const char* UNIFORM_NAME_MV_MATRIX = "CC_MVMatrix";
    static constexpr const char* UNIFORM_NAME_MVP_MATRIX = "CC_MVPMatrix";
    static constexpr const char* UNIFORM_NAME_SAMPLER0 = "CC_Texture0";
    static constexpr const char* UNIFORM_NAME_U_TEXTURE = "u_texture";

    // Names of the built-in programs (GLProgramCache).
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR = "ShaderPositionTextureColor";
    static constexpr const char* SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP =
        "ShaderPositionTextureColor_noMVP";
    static constexpr const char* SHADER_NAME_POSITION_COLOR = "ShaderPositionColor";
    static constexpr const char* SHADER_NAME_POSITION_COLOR_NO_MVP = "ShaderPositionColor_noMVP";

    // A program of the two sources; null when a source is missing or, with a
    // current context, when it does not compile or link (logged).
    static RefPtr<GLProgram> createWithByteArrays(const char* vertexSource, const char* fragmentSource);

    ~GLProgram() override;

    // Stores the sources (and builds them now when a context is current).
    bool initWithByteArrays(const char* vertexSource, const char* fragmentSource);
    // Extra attribute bindings, applied at every link.
    void bindAttribLocation(const std::string& name, GLuint index);
    // Builds the program now when a context is current; false on a build
    // error. Without a context the build waits for the first use (true).
    bool link();
    // Looks up the built-in uniforms again (done by every link; kept for
    // callers that expect the classic sequence).
    void updateUniforms() {}

    // Builds when needed and makes the program current; false when it cannot
    // be used (no context, build error). Pending uniform values are uploaded.
    bool use();
    // The same without uploading the kept values (the renderer uploads the
    // values it recorded).
    bool bind();
    // The GL name (built when needed); 0 without a context or on error.
    GLuint getProgram();
    // True unless a build failed in the current context.
    bool isValid() const { return !_failed || _failedGeneration != currentGeneration(); }

    // Location of a uniform / attribute of the built program; -1 when absent
    // or not buildable.
    GLint getUniformLocation(const std::string& name);
    GLint getUniformLocationForName(const char* name) { return getUniformLocation(name); }
    GLint getAttribLocation(const std::string& name);

    // Program-level values by name (kept; uploaded at the next use).
    void setUniformInt(const std::string& name, int value);
    void setUniformFloat(const std::string& name, float value);
    void setUniformVec2(const std::string& name, const Vec2& value);
    void setUniformVec3(const std::string& name, const Vec3& value);
    void setUniformVec4(const std::string& name, float x, float y, float z, float w);
    void setUniformMat4(const std::string& name, const Mat4& value);

    // Immediate writes to a location of the program in use (render time).
    void setUniformLocationWith1i(GLint location, GLint v);
    void setUniformLocationWith1f(GLint location, GLfloat v);
    void setUniformLocationWith2f(GLint location, GLfloat v1, GLfloat v2);
    void setUniformLocationWith3f(GLint location, GLfloat v1, GLfloat v2, GLfloat v3);
    void setUniformLocationWith4f(GLint location, GLfloat v1, GLfloat v2, GLfloat v3, GLfloat v4);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned int count);

    // Writes the built-in matrices for the given projection (the program
    // must be in use). The overload without argument uses the director's
    // current projection (the one the renderer is drawing with).
    void setUniformsForBuiltins(const Mat4& projection);
    void setUniformsForBuiltins();

    const std::string& getVertexSource() const { return _vertexSource; }
    const std::string& getFragmentSource() const { return _fragmentSource; }

    // Whether the program samples a texture (built when needed; true when
    // unsure). Draws of a program that samples none batch whatever their
    // texture.
    bool samplesTexture();
    // Grows by one each time a program-level value changes.
    uint32_t getValuesVersion() const { return _valuesVersion; }
    // Grows by one each time the program is built (uniform locations change).
    uint32_t getLinkCount() const { return _linkCount; }
    // The program-level values with their locations in the built program.
    void appendValues(std::vector<std::pair<GLint, UniformValue>>& out);

    void setTextureSlotVariant(GLProgram* variant) { _slotVariant = variant; }
    GLProgram* getTextureSlotVariant() const { return _slotVariant.get(); }

protected:
    GLProgram() = default;

private:
    friend class Renderer;

    struct PendingUniform {
        UniformValue value;
        GLint location = -1;
        bool dirty = true;
    };

    static uint32_t currentGeneration();
    bool ensureBuilt();
    bool build();
    void releaseProgram();
    void setPending(const std::string& name, const UniformValue& value);

    std::string _vertexSource;
    std::string _fragmentSource;
    std::vector<std::pair<std::string, GLuint>> _extraAttributes;
    std::unordered_map<std::string, PendingUniform> _pending;
    std::unordered_map<std::string, GLint> _locationCache;

    GLuint _program = 0;
    uint32_t _generation = 0;  // context generation of _program
    bool _failed = false;
    uint32_t _failedGeneration = 0;

    GLint _locP = -1, _locMV = -1, _locMVP = -1;
    Mat4 _lastProjection;
    bool _projectionUploaded = false;
    bool _samplesTexture = true;
    uint32_t _valuesVersion = 0;
    uint32_t _linkCount = 0;
    RefPtr<GLProgram> _slotVariant;

    // Renderer bookkeeping: which recorded values are in the program now.
    uint64_t _uploadedValues = 0;
};

}  // namespace engine
