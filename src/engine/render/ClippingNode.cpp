/*
 * Masks a subtree by giving each nesting level its own stencil bit. visit brackets two groups of
 * draws with three queued commands: the first saves the renderer's state and prepares the bit, the
 * stencil node then draws into it, the second switches to testing, the children draw, and the
 * third puts the outer state back. The commands share one saved record and use this node's global
 * z order. The nesting depth is read from the renderer when a command runs, so the commands must
 * run in the order they are queued.
 */
#include "engine/render/ClippingNode.h"

#include <memory>

#include "engine/base/Log.h"
#include "engine/render/GL.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderSources.h"
#include "engine/render/Sprite.h"

namespace engine {
namespace {

constexpr int kStencilBits = 8;
constexpr const char* kAlphaTestProgramName = "ShaderPositionTextureColorAlphaTest";

// A discarded fragment never reaches the stencil write, which keeps transparent texels outside the
// shape. With a threshold of 0.5, an alpha of 0.5 is dropped and 0.51 is kept.
constexpr const char* kAlphaTestFrag = R"(#version 330 core
in vec4 v_fragmentColor;
in vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
out vec4 fragColor;
void main() {
    vec4 texColor = texture(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value) discard;
    fragColor = v_fragmentColor * texColor;
}
)";

// What a clipping node found when it began (restored at its end).
struct SavedStencil {
    bool clipped = false;  // false: too deep, drawn unclipped
    Renderer::StencilState stencil;
    Renderer::ColorMask colorMask;
};

GLProgram* alphaTestProgram() {
    GLProgramCache* cache = GLProgramCache::getInstance();
    GLProgram* program = cache->getGLProgram(kAlphaTestProgramName);
    if (!program) {
        RefPtr<GLProgram> made = GLProgram::createWithByteArrays(kPositionTextureColorVert, kAlphaTestFrag);
        if (!made) return nullptr;
        // The local reference ends with this block, so the returned pointer depends on the cache
        // holding the program.
        cache->addGLProgram(made.get(), kAlphaTestProgramName);
        program = made.get();
    }
    return program;
}

void setAlphaTestOn(Node* node, float threshold, GLProgram* program) {
    if (auto* sprite = dynamic_cast<Sprite*>(node)) {
        // Each sprite gets a state of its own, so one clipping node's threshold does not change
        // another's.
        RefPtr<GLProgramState> state = GLProgramState::create(program);
        state->setUniformFloat("CC_alpha_value", threshold);
        sprite->setGLProgramState(state.get());
    }
    for (const RefPtr<Node>& child : node->getChildren()) setAlphaTestOn(child.get(), threshold, program);
}

}  // namespace

RefPtr<ClippingNode> ClippingNode::create() {
    RefPtr<ClippingNode> node(new ClippingNode());
    return node->init() ? node : nullptr;
}

RefPtr<ClippingNode> ClippingNode::create(Node* stencil) {
    RefPtr<ClippingNode> node = create();
    if (node) node->setStencil(stencil);
    return node;
}

void ClippingNode::setStencil(Node* stencil) {
    if (_stencil.get() == stencil) return;
    // The stencil is not a child, so its enter and exit calls must be passed on by hand to match
    // this node's running state.
    if (_stencil && isRunning()) _stencil->onExit();
    _stencil = stencil;
    _alphaTestApplied = false;
    if (_stencil && isRunning()) _stencil->onEnter();
}

void ClippingNode::setAlphaThreshold(float alphaThreshold) {
    if (_alphaThreshold == alphaThreshold) return;
    _alphaThreshold = alphaThreshold;
    _alphaTestApplied = false;
}

void ClippingNode::applyAlphaTest() {
    if (_alphaTestApplied || !_stencil) return;
    // Set before the attempt, so a program that cannot be built is not tried again on each frame.
    _alphaTestApplied = true;
    if (_alphaThreshold >= 1.0f) return;
    if (GLProgram* program = alphaTestProgram()) setAlphaTestOn(_stencil.get(), _alphaThreshold, program);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (!isVisible()) return;
    if (!_stencil || !renderer) {
        // Without a stencil nothing passes the test, as with an empty one.
        if (!_stencil && _inverted) Node::visit(renderer, parentTransform, parentFlags);
        return;
    }
    applyAlphaTest();
    const bool inverted = _inverted;
    auto saved = std::make_shared<SavedStencil>();
    const float z = getGlobalZOrder();

    renderer->addCustomCommand(z, [saved, inverted, renderer] {
        const int layers = renderer->getStencilLayers();
        if (layers >= kStencilBits) {
            static bool warned = false;
            if (!warned)
                Log::warning("ClippingNode: more than %d nested clipping nodes; drawn unclipped",
                             kStencilBits);
            warned = true;
            saved->clipped = false;
            return;
        }
        saved->clipped = true;
        saved->stencil = renderer->getStencil();
        saved->colorMask = renderer->getColorMask();
        const GLuint bit = 1u << layers;
        renderer->setStencilLayers(layers + 1);
        // The stencil's fragments write the layer's bit and no colour.
        Renderer::StencilState writing;
        writing.enabled = true;
        // Every stencil fragment fails the test, so GL_REPLACE writes ref under the write mask.
        // For the third layer, layers is 2 and bit is 4: the shape writes 4, or 0 when inverted.
        writing.func = GL_NEVER;
        writing.ref = inverted ? 0 : static_cast<GLint>(bit);
        writing.valueMask = bit;
        writing.fail = GL_REPLACE;
        writing.writeMask = bit;
        renderer->setStencil(writing);
        // Start the layer's bit as "outside" everywhere (set when inverted).
        glClearStencil(inverted ? 0xff : 0);
        // glClear obeys the stencil write mask, so the state has to be set first; otherwise the
        // clear would wipe the bits of the enclosing layers.
        glClear(GL_STENCIL_BUFFER_BIT);
        glClearStencil(0);
        renderer->setColorMask({false, false, false, false});
    });

    const Mat4 transform = parentTransform * getNodeToParentTransform();
    // The dirty flag is forced because parentFlags says nothing about a change to this node's own
    // transform.
    _stencil->visit(renderer, transform, parentFlags | FLAGS_TRANSFORM_DIRTY);

    renderer->addCustomCommand(z, [saved, renderer] {
        if (!saved->clipped) return;
        // Drawn where this layer's bit and those of the enclosing layers are set.
        const GLuint upToHere = (1u << renderer->getStencilLayers()) - 1u;
        Renderer::StencilState testing;
        testing.enabled = true;
        testing.func = GL_EQUAL;
        // With three layers active upToHere is 7, so a pixel must be inside all three shapes.
        testing.ref = static_cast<GLint>(upToHere);
        testing.valueMask = upToHere;
        testing.writeMask = 0;
        renderer->setStencil(testing);
        renderer->setColorMask(saved->colorMask);
    });

    Node::visit(renderer, parentTransform, parentFlags);

    renderer->addCustomCommand(z, [saved, renderer] {
        if (!saved->clipped) return;
        // The used bit is left as it is; the next clipping node at this depth clears it before
        // drawing.
        renderer->setStencilLayers(renderer->getStencilLayers() - 1);
        renderer->setStencil(saved->stencil);
    });
}

}  // namespace engine
