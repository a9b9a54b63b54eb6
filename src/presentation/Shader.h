#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/OrderedMap.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Texture2D.h"
#include "presentation/ShaderValue.h"

namespace engine {
class Node;
}

namespace zerv {

// One colour or distortion effect drawn by a program of its own. The
// intensity (0..1) moves to a target through the ShaderValue timer and is
// written to the program's uniforms every update while it moves; kinds 0
// and 2 also get their running time as "Time". A new shader is ignored (it
// reads 0) until a caller clears the flag; the render chains do so when
// they add one.
//
// The program is built from our own GLSL at creation; without a GL context
// it is compiled at its first draw. Uniforms are kept on the CPU by the
// engine until then, so a shader works (and is tested) without a window.
class Shader : public engine::Ref {
public:
    enum ShaderKind : int {
        CRTMonitor = 0,
        Blur = 1,
        Noisy = 2,
        Mosaic = 3,
        ColorGray = 4,
        ColorSepia = 5,
        ColorNega = 6,
        ColorGreenPalette = 7,  // four greens of an old hand-held screen
        ColorDark = 8,
        ColorDarkMask = 9,
        ColorChromaticAberration = 10,
        ColorSolidColor = 11,
        ColorRgba = 12,
        ParticleAfterimage = 13,
        ColorShilhouetteimage = 14,
        TextureRepeat = 15,
        AlphaMask = 16,
        Image = 17,
        Default = 18,
    };
    static constexpr int KIND_COUNT = 19;

    using ValueList = engine::OrderedMap<std::string, engine::RefPtr<engine::Ref>>;

    // Null when the intensity timer cannot be made. A size with a zero side
    // means the director's visible size.
    static engine::RefPtr<Shader> create(const engine::Size& size, ShaderKind kind);
    // As create, then gives the program state to node and its descendants
    // down to depth levels (negative: all of them).
    static engine::RefPtr<Shader> createShaderKind(engine::Node* node, const engine::Size& size,
                                                   ShaderKind kind, int depth);
    // A program state of the after-image kind, without a shader object
    // (particle groups draw with it directly).
    static engine::RefPtr<engine::GLProgramState> createShaderParticleAfterimage();
    engine::RefPtr<engine::GLProgramState> createShaderColorAfterimageAlpha() const {
        return createShaderParticleAfterimage();
    }
    // The kind's name, for log lines.
    static const char* getKindName(int kind);

    ~Shader() override;

    virtual bool init(const engine::Size& size, ShaderKind kind);
    virtual bool initShaderKind(engine::Node* node, const engine::Size& size, ShaderKind kind, int depth);

    // Builds the kind's program and program state and sets its starting
    // uniforms; a kind outside 0..18 is stored with no program state.
    engine::GLProgramState* createShader(ShaderKind kind);
    // Gives the shader's program state to a node tree down to depth.
    void setShaderProgram(engine::Node* node, int depth);
    // Gives state to node and, while maxDepth is negative or depth <=
    // maxDepth, to its children one level deeper.
    static void setShaderProgramRecursive(engine::Node* node, engine::GLProgramState* state, int depth,
                                          int maxDepth);

    // Applies pause / resume requests, then (while running) advances the
    // running time and the intensity and writes the uniforms.
    virtual void update(float dt);

    // Moves the intensity; returns the value before the move. The ignored
    // flag is left as it is. onEnd runs once when this move ends (the
    // shader's update advances it).
    float setIntensity(float target, float seconds, ShaderValue::Callback onEnd = {});
    // 0 while ignored.
    float getIntensity() const { return _value ? _value->getValue() : 0.0f; }
    // Returns the previous flag; a change rewrites the intensity uniforms
    // (while the intensity moves).
    bool setIgnored(bool ignored);
    bool getIgnored() const { return _value && _value->getIgnored(); }

    // Kind-specific uniforms; ignored on other kinds.
    void setShaderSolidColor(const engine::Color3B& color);   // 11
    void setShaderRgbaColor(const engine::Color4B& color);    // 12, 13, 14
    engine::Color4B getShaderRgbaColor() const;               // 12: times the intensity
    void setShaderAlpha(float alpha);                         // 13, 14
    void setShaderTextureRepeat(const engine::Size& texSize,  // 15
                                const engine::Size& resolution);
    void setMaskTexture(engine::Texture2D* texture);  // 9, 16, 17
    void resetMaskTexture() { _maskTexture = nullptr; }
    engine::Texture2D* getMaskTexture() const { return _maskTexture.get(); }

    // Take effect at the next update; each cancels the other's request.
    void pause();
    void resume();
    bool isRunning() const { return _running; }
    float getRunningTime() const { return _runningTime; }
    // The intensity last written to the uniforms.
    float getCurrentIntensity() const { return _currentIntensity; }

    // The program of the program state (refreshed once); false and null
    // without a program state.
    bool updateUniforms(engine::GLProgram*& program);
    // Writes the intensity uniforms while the intensity moves.
    void updateIntensity();

    virtual engine::GLProgramState* getProgramState() const { return _programState.get(); }
    virtual void setProgramState(engine::GLProgramState* state) { _programState = state; }
    virtual engine::GLProgram* getGLProgram() const { return _program.get(); }
    virtual void setGLProgram(engine::GLProgram* program) { _program = program; }
    virtual const ValueList& getValueList() const { return _valueList; }
    virtual void setValueList(ValueList list) { _valueList = std::move(list); }
    virtual ShaderKind getKind() const { return _kind; }
    virtual ShaderValue* getValue() const { return _value.get(); }
    virtual void setValue(ShaderValue* value) { _value = value; }
    virtual const engine::Size& getShaderSize() const { return _shaderSize; }
    virtual void setShaderSize(const engine::Size& size) { _shaderSize = size; }
    virtual engine::Ref* getUserData() const { return _userData.get(); }
    virtual void setUserData(engine::Ref* data) { _userData = data; }

protected:
    Shader() = default;

private:
    // The program uniforms are written to directly (marks it refreshed).
    engine::GLProgram* refreshedProgram();
    void setStartUniforms(engine::GLProgram* program);

    engine::RefPtr<engine::GLProgramState> _programState;
    engine::RefPtr<engine::GLProgram> _program;
    ValueList _valueList;
    ShaderKind _kind = Default;
    engine::RefPtr<ShaderValue> _value;
    engine::Size _shaderSize;
    engine::RefPtr<engine::Ref> _userData;
    float _runningTime = 0.0f;
    engine::Color4B _color{255, 255, 255, 255};
    engine::RefPtr<engine::Texture2D> _maskTexture;
    bool _pauseRequested = false;
    bool _resumeRequested = false;
    bool _running = true;
    bool _programRefreshed = false;
    float _blurRadiusScale = 5.0f;
    float _sampleNumScale = 5.0f;
    float _currentIntensity = 0.0f;
};

}  // namespace zerv
