/*
 * Builds a GL program for one effect and keeps its uniforms in step with an intensity that moves
 * over time. Creation runs init, which settles the size, the timer value and the blur scales
 * before createShader builds the program, wraps it in a program state and writes the starting
 * uniforms; nodes are then given that state to draw with. From there update drives the timer and
 * rewrites the uniforms, while the kind-specific setters write theirs at once and do nothing on
 * other kinds. A program that fails to build leaves the shader alive with a null program state,
 * which the later uniform writes and the node assignment check for.
 */
#include "presentation/Shader.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Node.h"
#include "presentation/ShaderSource.h"

namespace zerv {
namespace {

// Indexed by the ShaderKind value, so the order must follow the enum. A missing entry would still
// compile and leave a null pointer at the end of the table.
constexpr const char* kKindNames[Shader::KIND_COUNT] = {
    "CRTMonitor",
    "Blur",
    "Noisy",
    "Mosaic",
    "ColorGray",
    "ColorSepia",
    "ColorNega",
    "ColorGreenPalette",
    "ColorDark",
    "ColorDarkMask",
    "ColorChromaticAberration",
    "ColorSolidColor",
    "ColorRgba",
    "ParticleAfterimage",
    "ColorShilhouetteimage",
    "TextureRepeat",
    "AlphaMask",
    "Image",
    "Default",
};

bool isKind(int kind) {
    return kind >= 0 && kind < Shader::KIND_COUNT;
}

// A new program of the kind with the engine's attribute names bound;
// compiled now when a context is current (a failure is logged with the
// kind), else at its first draw.
engine::RefPtr<engine::GLProgram> buildProgram(int kind) {
    // The fragment source is null for a kind out of range, so callers pass a kind that isKind has
    // accepted or a fixed enumerator.
    engine::RefPtr<engine::GLProgram> program =
        engine::GLProgram::createWithByteArrays(shaderVertexSource(), shaderFragmentSource(kind));
    if (!program) {
        engine::Log::error("Shader: the program of kind %d (%s) does not compile", kind,
                           Shader::getKindName(kind));
        return nullptr;
    }
    // Attribute locations take effect at the next link, so the three bindings must come before
    // link().
    program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_POSITION,
                                engine::GLProgram::VERTEX_ATTRIB_POSITION);
    program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_COLOR,
                                engine::GLProgram::VERTEX_ATTRIB_COLOR);
    program->bindAttribLocation(engine::GLProgram::ATTRIBUTE_NAME_TEX_COORD,
                                engine::GLProgram::VERTEX_ATTRIB_TEX_COORD);
    if (!program->link()) {
        engine::Log::error("Shader: the program of kind %d (%s) does not link", kind,
                           Shader::getKindName(kind));
        return nullptr;
    }
    // Uniform locations exist only in a linked program, hence the place after link().
    program->updateUniforms();
    return program;
}

engine::Vec2 toVec2(const engine::Size& size) {
    return {size.width, size.height};
}

}  // namespace

const char* Shader::getKindName(int kind) {
    return isKind(kind) ? kKindNames[kind] : "unknown";
}

engine::RefPtr<Shader> Shader::create(const engine::Size& size, ShaderKind kind) {
    engine::RefPtr<Shader> shader(new Shader());
    // Only a missing timer value makes init fail. A program that does not build still gives a
    // shader here, so callers who need to draw should check getProgramState.
    return shader->init(size, kind) ? shader : nullptr;
}

engine::RefPtr<Shader> Shader::createShaderKind(engine::Node* node, const engine::Size& size, ShaderKind kind,
                                                int depth) {
    engine::RefPtr<Shader> shader(new Shader());
    return shader->initShaderKind(node, size, kind, depth) ? shader : nullptr;
}

engine::RefPtr<engine::GLProgramState> Shader::createShaderParticleAfterimage() {
    engine::RefPtr<engine::GLProgram> program = buildProgram(ParticleAfterimage);
    if (!program) return nullptr;
    // A tint alpha of 0 makes the fragment's mix keep the particle's own colour, and an Alpha of 1
    // applies no extra fade.
    program->setUniformVec4("RgbaColor", 1.0f, 1.0f, 1.0f, 0.0f);
    program->setUniformFloat("Alpha", 1.0f);
    // A state of its own: the engine's shared-state cache would keep every
    // such program alive for good, one per after-image.
    return engine::GLProgramState::create(program.get());
}

Shader::~Shader() = default;

// The order matters: createShader writes the starting uniforms from _shaderSize, _currentIntensity
// and the two blur scales, so all of them must be set before it runs.
bool Shader::init(const engine::Size& size, ShaderKind kind) {
    _shaderSize = size;
    // One zero side replaces both: 100 x 0 becomes the full visible size, not 100 x the visible
    // height. Several fragment sources divide by this size, so a zero would reach a division
    // there.
    if (size.width == 0.0f || size.height == 0.0f)
        _shaderSize = engine::Director::getInstance()->getVisibleSize();
    _value = ShaderValue::create(0.0f, true);
    if (!_value) return false;
    _currentIntensity = _value->getValue();
    _blurRadiusScale = 5.0f;
    _sampleNumScale = 5.0f;
    // The result is not checked: init succeeds even when no program state could be made.
    createShader(kind);
    return true;
}

bool Shader::initShaderKind(engine::Node* node, const engine::Size& size, ShaderKind kind, int depth) {
    if (!init(size, kind)) return false;
    // Runs after init because it hands out the state that init has just built; with a null state
    // the nodes keep the one they have.
    setShaderProgram(node, depth);
    return true;
}

// Can be called again to change the kind. The new state replaces the held one, but nodes that were
// given the earlier state are not updated; setShaderProgram has to be called for them again.
engine::GLProgramState* Shader::createShader(ShaderKind kind) {
    _kind = kind;
    if (!isKind(kind)) {
        engine::Log::warning("Shader: unknown kind %d, nothing is drawn through it", static_cast<int>(kind));
        _programState = nullptr;
        return nullptr;
    }
    engine::RefPtr<engine::GLProgram> program = buildProgram(kind);
    if (!program) {
        _programState = nullptr;
        return nullptr;
    }
    // Must be assigned before setStartUniforms, whose Image case writes through _programState
    // rather than through the program.
    _programState = engine::GLProgramState::create(program.get());
    setStartUniforms(program.get());
    return _programState.get();
}

// Gives the uniforms of the kind their first values, so that the effect has defined inputs before
// any update or setter runs. Names must match the GLSL declarations exactly, including their case:
// the blur uses "resolution", the colour shift "Resolution".
void Shader::setStartUniforms(engine::GLProgram* program) {
    const float intensity = _currentIntensity;
    const engine::Vec2 size = toVec2(_shaderSize);
    switch (_kind) {
        case CRTMonitor:
        case Noisy:
            program->setUniformFloat("Time", 0.0f);
            program->setUniformFloat("Intensity", intensity);
            break;
        case Blur:
            // Both values follow the intensity. At 1 they are 5 and 5; at 0.2 they are 1 and 1,
            // and since the fragment blurs only when sampleNum is above 1, the picture stays sharp
            // up to about there.
            program->setUniformFloat("blurRadius", intensity * _blurRadiusScale);
            program->setUniformFloat("sampleNum", intensity * _sampleNumScale);
            program->setUniformVec2("resolution", size);
            break;
        case Mosaic:
            // The fragment multiplies this level by the intensity, so blocks are 10 texels wide at
            // full intensity and 5 at half.
            program->setUniformFloat("u_mosaicLevel", 10.0f);
            program->setUniformVec2("u_texSize", size);
            program->setUniformFloat("Intensity", intensity);
            break;
        case ColorChromaticAberration:
            program->setUniformVec2("Resolution", size);
            program->setUniformFloat("Shift", 5.0f);
            program->setUniformFloat("Intensity", intensity);
            break;
        case ColorSolidColor:
            program->setUniformVec3("SolidColor", engine::Vec3(1.0f, 0.0f, 0.0f));
            program->setUniformFloat("Intensity", intensity);
            break;
        case ColorRgba:
            program->setUniformVec4("RgbaColor", 1.0f, 1.0f, 1.0f, 1.0f);
            program->setUniformFloat("Intensity", intensity);
            break;
        case ParticleAfterimage:
        case ColorShilhouetteimage:
            program->setUniformVec4("RgbaColor", 1.0f, 1.0f, 1.0f, 0.0f);
            program->setUniformFloat("Alpha", 1.0f);
            break;
        case TextureRepeat:
            // Equal sizes give a repeat unit of 1 in the fragment, so the texture is drawn once
            // until setShaderTextureRepeat changes them.
            program->setUniformVec2("TexSize", size);
            program->setUniformVec2("Resolution", size);
            break;
        case Image:
            _programState->setUniformFloat("Intensity", intensity);
            // -1 matches none of the placement branches in the fragment, so the image is stretched
            // over the whole texture.
            _programState->setUniformInt("imgPlacement", -1);
            break;
        case AlphaMask:
        case Default:
            break;
        default:  // the colour kinds and the dark-mask kind
            program->setUniformFloat("Intensity", intensity);
            break;
    }
}

void Shader::setShaderProgram(engine::Node* node, int depth) {
    setShaderProgramRecursive(node, _programState.get(), 0, depth);
}

// Depth counts from 0 at the starting node: maxDepth 0 reaches that node alone, 1 adds its direct
// children, and a negative value sets no limit. All nodes reached share the same state, so a
// uniform written later changes them together.
void Shader::setShaderProgramRecursive(engine::Node* node, engine::GLProgramState* state, int depth,
                                       int maxDepth) {
    if (!node || !state) return;
    if (maxDepth >= 0 && depth > maxDepth) return;
    node->setGLProgramState(state);
    for (const engine::RefPtr<engine::Node>& child : node->getChildren())
        setShaderProgramRecursive(child.get(), state, depth + 1, maxDepth);
}

engine::GLProgram* Shader::refreshedProgram() {
    if (!_programState) return nullptr;
    _programRefreshed = true;
    return _programState->getGLProgram();
}

bool Shader::updateUniforms(engine::GLProgram*& program) {
    program = refreshedProgram();
    return program != nullptr;
}

// Requests are applied before anything advances, so a pause stops time in this very update. While
// paused the running time, the intensity move and its end callback all wait, and they go on from
// the same point after a resume. At most one request is set, because pause and resume clear each
// other's flag.
void Shader::update(float dt) {
    if (_pauseRequested) {
        _pauseRequested = false;
        _running = false;
    }
    if (_resumeRequested) {
        _resumeRequested = false;
        _running = true;
    }
    if (!_running) return;
    _runningTime += dt;
    // The timer advances before updateIntensity reads it; the other way round the uniforms would
    // lag one update behind.
    _value->update(dt);
    updateIntensity();
    if (_kind == CRTMonitor || _kind == Noisy) {
        // Written on each running update, even when the intensity is at rest, because these two
        // effects animate by themselves.
        if (engine::GLProgram* program = refreshedProgram()) program->setUniformFloat("Time", _runningTime);
    }
    _programRefreshed = false;
}

// Copies the timer's value into the uniforms, but only while a move is in progress; at rest the
// values written last stay in place.
void Shader::updateIntensity() {
    if (!_value->isProcessing()) return;
    _currentIntensity = _value->getValue();
    engine::GLProgram* program = refreshedProgram();
    if (!program) return;
    switch (_kind) {
        case ColorDarkMask:
        case Image:
            // These kinds also need the mask, so the intensity goes through the program state
            // together with the texture. The held texture is set again each time; without one only
            // the intensity is written.
            _programState->setUniformFloat("Intensity", _currentIntensity);
            if (_maskTexture) _programState->setUniformTexture("maskTexture", _maskTexture.get());
            break;
        case Blur:
            program->setUniformFloat("blurRadius", _currentIntensity * _blurRadiusScale);
            program->setUniformFloat("sampleNum", _currentIntensity * _sampleNumScale);
            break;
        default:
            program->setUniformFloat("Intensity", _currentIntensity);
            break;
    }
}

float Shader::setIntensity(float target, float seconds, ShaderValue::Callback onEnd) {
    // Intensities run from 0 to 1; beyond, the blur's kernel grows with the
    // square of the value and a single frame could take seconds.
    const float clamped = std::isnan(target) ? 0.0f : std::clamp(target, 0.0f, 1.0f);
    // NaN compares unequal to everything, so it is logged here too. A target of 1.5 is logged and
    // becomes 1, while 0.4 passes silently.
    if (clamped != target)
        engine::Log::warning("shader %s: intensity %g is outside 0 .. 1; %g is used", getKindName(_kind), target,
                             clamped);
    return _value->setValue(clamped, seconds, std::move(onEnd));
}

// The flag changes before updateIntensity runs because the value read there depends on it. The
// write does not wait for update, so it also happens while the shader is paused.
bool Shader::setIgnored(bool ignored) {
    const bool previous = _value->getIgnored();
    if (previous != ignored) {
        _value->setIgnored(ignored);
        updateIntensity();
        _programRefreshed = false;
    }
    return previous;
}

void Shader::setShaderSolidColor(const engine::Color3B& color) {
    if (_kind != ColorSolidColor) return;
    if (engine::GLProgram* program = refreshedProgram())
        program->setUniformVec3("SolidColor",
                                engine::Vec3(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f));
    _programRefreshed = false;
}

// Bytes become fractions for the uniform, so 51 is written as 0.2. The byte colour is kept as
// well, because getShaderRgbaColor computes from it and not from the uniform.
void Shader::setShaderRgbaColor(const engine::Color4B& color) {
    if (_kind != ColorRgba && _kind != ParticleAfterimage && _kind != ColorShilhouetteimage) return;
    _color = color;
    if (engine::GLProgram* program = refreshedProgram())
        program->setUniformVec4("RgbaColor", color.r / 255.0f, color.g / 255.0f, color.b / 255.0f,
                                color.a / 255.0f);
    _programRefreshed = false;
}

// Scales all four channels, alpha included, and drops the fraction: 255 at intensity 0.5 gives
// 127. An ignored shader reads intensity 0 and so returns all zeros. Other kinds return opaque
// white, even those that accept a colour.
engine::Color4B Shader::getShaderRgbaColor() const {
    if (_kind != ColorRgba) return {255, 255, 255, 255};
    const float intensity = getIntensity();
    const auto scaled = [intensity](uint8_t c) { return static_cast<uint8_t>(c * intensity); };
    return {scaled(_color.r), scaled(_color.g), scaled(_color.b), scaled(_color.a)};
}

void Shader::setShaderAlpha(float alpha) {
    if (_kind != ParticleAfterimage && _kind != ColorShilhouetteimage) return;
    if (engine::GLProgram* program = refreshedProgram()) program->setUniformFloat("Alpha", alpha);
    _programRefreshed = false;
}

// The fragment repeats the part Resolution / TexSize of the texture. With a texSize of 128 and a
// resolution of 64 on an axis, the first half repeats along it.
void Shader::setShaderTextureRepeat(const engine::Size& texSize, const engine::Size& resolution) {
    if (_kind != TextureRepeat) return;
    if (engine::GLProgram* program = refreshedProgram()) {
        program->setUniformVec2("TexSize", toVec2(texSize));
        program->setUniformVec2("Resolution", toVec2(resolution));
    }
    _programRefreshed = false;
}

// The texture is held even without a program state, so getMaskTexture still returns it.
void Shader::setMaskTexture(engine::Texture2D* texture) {
    if (_kind != ColorDarkMask && _kind != AlphaMask && _kind != Image) return;
    // Without a texture the held mask stays as it is.
    if (!texture) return;
    _maskTexture = texture;
    if (!_programState) return;
    _programState->setUniformTexture("maskTexture", texture);
    // Written now because updateIntensity writes nothing while the intensity is at rest, and the
    // new mask must show at the current strength.
    _programState->setUniformFloat("Intensity", getIntensity());
}

void Shader::pause() {
    _pauseRequested = true;
    _resumeRequested = false;
}

void Shader::resume() {
    _resumeRequested = true;
    _pauseRequested = false;
}

}  // namespace zerv
