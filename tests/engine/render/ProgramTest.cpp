// Programs, program states and custom commands, drawn and read back.
#include <gtest/gtest.h>

#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/GLTestWindow.h"

using engine::Color4B;
using engine::GLProgram;
using engine::GLProgramState;
using engine::RefPtr;
using engine::Sprite;
using rendertest::LogCapture;
using rendertest::same;
using rendertest::str;
using testsupport::GLTestWindow;

namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kBlack{0, 0, 0, 255};

// Makes a 1 x 1 texture, so the scale of a sprite showing it is also its side length.
RefPtr<engine::Texture2D> solid(Color4B c) {
    RefPtr<engine::Image> image = engine::Image::create();
    // Passes the colour's own memory as pixel data, which relies on r, g, b and a being four bytes
    // in a row.
    image->initWithRawData(&c.r, 4, 1, 1, 8, false);
    return engine::Texture2D::createWithImage(image.get());
}

// Applies the projection only, so positions must reach it already moved by the node's transform.
constexpr const char* kVertex = R"(#version 330 core
in vec4 a_position;
in vec4 a_color;
in vec2 a_texCoord;
uniform mat4 CC_PMatrix;
out vec4 v_color;
out vec2 v_texCoord;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

// Gives each test a 320 x 240 window and a new running scene. Window and design size match, so
// positions given to nodes are also the pixels read back.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping leaves SetUp at once and the test body does not run, but TearDown still does,
        // with scene null.
        if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        // Lets go of the scene before the director is purged, so the fixture holds nothing from
        // the old director into the next test.
        scene = nullptr;
        engine::Director::purge();
    }
    // Nodes only queue their drawing, so a test must run a frame before it reads pixels.
    void frame() { engine::Director::getInstance()->mainLoop(); }
    Color4B at(int x, int y) { return GLTestWindow::readPixel(x, y); }
    // Position is the centre: x 50 with size 100 covers 0 to 100.
    RefPtr<Sprite> addSprite(engine::Texture2D* texture, float x, float y, float size) {
        RefPtr<Sprite> s = Sprite::createWithTexture(texture);
        s->setPosition(x, y);
        s->setScale(size);
        scene->addChild(s.get());
        return s;
    }

    RefPtr<engine::Scene> scene;
};

TEST_F(ProgramTest, ClassicGlslIsAcceptedWithBuiltIns) {
    // No #version: attribute/varying/texture2D/gl_FragColor are mapped.
    RefPtr<GLProgram> program = GLProgram::createWithByteArrays(
        "attribute vec4 a_position; attribute vec2 a_texCoord; varying vec2 v_texCoord;\n"
        "uniform mat4 CC_MVPMatrix;\n"
        "void main() { gl_Position = CC_MVPMatrix * a_position; v_texCoord = a_texCoord; }\n",
        "#ifdef GL_ES\nprecision lowp float;\n#endif\n"
        "varying vec2 v_texCoord; uniform sampler2D CC_Texture0;\n"
        "void main() { gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0) * texture2D(CC_Texture0, v_texCoord).a; }\n");
    ASSERT_TRUE(program);
    EXPECT_TRUE(program->isValid());
    // The shader multiplies magenta by the texture's alpha only. Opaque green therefore shows as
    // magenta, which tells the custom program from the built-in one and proves the texture is
    // bound.
    RefPtr<engine::Texture2D> texture = solid(kGreen);
    addSprite(texture.get(), 160, 120, 40)->setGLProgram(program.get());
    frame();
    // The parentheses around the colour keep the preprocessor from splitting the macro argument at
    // the commas in the braces.
    EXPECT_PRED2(same, at(160, 120), (Color4B{255, 0, 255, 255})) << str(at(160, 120));
}

// A failed compile gives a null program and a log line, not an object that is invalid. A null
// source is refused the same way.
TEST_F(ProgramTest, BrokenShadersAreLoggedAndDrawNothing) {
    LogCapture log;
    RefPtr<GLProgram> program = GLProgram::createWithByteArrays(
        kVertex, "#version 330 core\nout vec4 c; void main() { c = nonsense; }\n");
    EXPECT_FALSE(program);
    EXPECT_TRUE(log.contains("does not compile"));
    EXPECT_FALSE(GLProgram::createWithByteArrays(nullptr, "x"));
}

// Two states share one program but differ in Intensity. At 0 the result is white times the red
// mask, so red; at 1 it is Tint, so blue.
TEST_F(ProgramTest, StateUniformsAndASecondTextureUnit) {
    RefPtr<GLProgram> program = GLProgram::createWithByteArrays(kVertex, R"(#version 330 core
in vec4 v_color;
in vec2 v_texCoord;
uniform sampler2D u_texture;
uniform sampler2D maskTexture;
uniform vec4 Tint;
uniform float Intensity;
out vec4 fragColor;
void main() {
    vec4 c = texture(u_texture, v_texCoord) * texture(maskTexture, v_texCoord);
    fragColor = mix(c, Tint, Intensity);
}
)");
    ASSERT_TRUE(program);
    RefPtr<engine::Texture2D> white = solid({255, 255, 255, 255});
    RefPtr<engine::Texture2D> red = solid(kRed);
    RefPtr<GLProgramState> masked = GLProgramState::create(program.get());
    masked->setUniformTexture("maskTexture", red.get());
    masked->setUniformVec4("Tint", 0, 0, 1, 1);
    masked->setUniformFloat("Intensity", 0.0f);
    // The clone starts with the mask, Tint and Intensity of the first state. Changing its
    // Intensity must leave the first state at 0.
    RefPtr<GLProgramState> tinted = masked->clone();
    tinted->setUniformFloat("Intensity", 1.0f);
    addSprite(white.get(), 100, 120, 40)->setGLProgramState(masked.get());
    addSprite(white.get(), 220, 120, 40)->setGLProgramState(tinted.get());
    frame();
    EXPECT_PRED2(same, at(100, 120), kRed) << str(at(100, 120));
    EXPECT_PRED2(same, at(220, 120), kBlue) << str(at(220, 120));
    // The sprites share a texture and a program, but their uniform values differ, so they cannot
    // go into one batch.
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawnBatches(), 2u);

    // Values set on the program itself stay with it.
    masked->setUniformFloat("Intensity", 0.5f);
    frame();
    // Half red and half blue is 127.5 per channel, which may round either way, hence the
    // tolerance.
    EXPECT_PRED3(rendertest::near, at(100, 120), (Color4B{128, 0, 128, 255}), 2) << str(at(100, 120));
}

TEST_F(ProgramTest, ProgramLevelValuesSurviveUntilUse) {
    RefPtr<GLProgram> program = GLProgram::createWithByteArrays(kVertex, R"(#version 330 core
uniform vec3 SolidColor;
out vec4 fragColor;
void main() { fragColor = vec4(SolidColor, 1.0); }
)");
    ASSERT_TRUE(program);
    // Set before the program has drawn anything, so the value has to be kept until the first use.
    // The second value, set between frames, must replace it.
    program->setUniformVec3("SolidColor", engine::Vec3(0, 1, 0));
    addSprite(solid(kRed).get(), 160, 120, 20)->setGLProgram(program.get());
    frame();
    EXPECT_PRED2(same, at(160, 120), kGreen) << str(at(160, 120));
    program->setUniformVec3("SolidColor", engine::Vec3(0, 0, 1));
    frame();
    EXPECT_PRED2(same, at(160, 120), kBlue) << str(at(160, 120));
}

// A node that draws through a custom command with the renderer's helper.
class CustomNode : public engine::Node {
public:
    // The order list is borrowed, not owned, and must outlive every frame that draws this node.
    static RefPtr<CustomNode> make(std::vector<int>* order, int id, Color4B color) {
        RefPtr<CustomNode> n(new CustomNode());
        n->_order = order;
        n->_id = id;
        n->_color = color;
        return n;
    }
    void draw(engine::Renderer* renderer, const engine::Mat4& transform, uint32_t) override {
        // The body runs later, when the renderer reaches the command. The transform is captured by
        // value because the reference may be gone by then, and the node itself must stay alive
        // until the frame is drawn.
        renderer->addCustomCommand(getGlobalZOrder(), [this, renderer, transform] {
            _order->push_back(_id);
            engine::V3F_C4B_T2F v[4];
            // Corners in strip order: bottom left, bottom right, top left, top right. The two
            // triangles then fill the 100 x 100 square.
            const float xs[4] = {0, 100, 0, 100}, ys[4] = {0, 0, 100, 100};
            for (int i = 0; i < 4; ++i) {
                v[i].vertices = transform.transformPoint(engine::Vec3(xs[i], ys[i], 0));
                v[i].colors = _color;
            }
            GLProgramState* state =
                GLProgramState::getOrCreateWithGLProgramName(GLProgram::SHADER_NAME_POSITION_COLOR);
            // Has to precede the draw, which uses the program and blending set here. There is no
            // texture, and blending is off, so the square replaces what lies under it.
            renderer->applyState(nullptr, state, engine::BlendFunc::DISABLE);
            renderer->drawImmediate(GL_TRIANGLE_STRIP, v, 4);
        });
    }

private:
    std::vector<int>* _order = nullptr;
    int _id = 0;
    Color4B _color;
};

// Commands follow global z first and then the order in the scene. The node at -5 runs first
// although it was added last, so the ids arrive as 2, 1.
TEST_F(ProgramTest, CustomCommandsRunInRenderOrder) {
    std::vector<int> order;
    RefPtr<engine::Texture2D> red = solid(kRed);
    addSprite(red.get(), 50, 50, 100);                               // 0..100: red first
    RefPtr<CustomNode> green = CustomNode::make(&order, 1, kGreen);  // 0..100 over it
    scene->addChild(green.get());
    addSprite(solid(kBlue).get(), 75, 75, 50);  // 50..100 on top
    RefPtr<CustomNode> late = CustomNode::make(&order, 2, kRed);
    late->setPosition(200, 0);
    late->setGlobalZOrder(-5);  // ordered before everything else
    scene->addChild(late.get());
    frame();
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_PRED2(same, at(25, 25), kGreen) << str(at(25, 25));
    EXPECT_PRED2(same, at(90, 90), kBlue);
    EXPECT_PRED2(same, at(250, 50), kRed);
    // The early square, the red sprite, the green square and the blue sprite. The green command
    // sits between the two sprites, so they cannot be joined.
    EXPECT_EQ(engine::Renderer::getInstance()->getDrawnBatches(), 4u);
}

TEST_F(ProgramTest, BuiltInProgramsAreCached) {
    auto* cache = engine::GLProgramCache::getInstance();
    GLProgram* p = cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(cache->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR), p);
    EXPECT_NE(p->getProgram(), 0u);
    // OpenGL answers -1 for a uniform the program does not have, so 0 is already a valid location.
    EXPECT_GE(p->getUniformLocation("CC_PMatrix"), 0);
    EXPECT_EQ(cache->getGLProgram("no such program"), nullptr);
    // The shared state is cached per program too: asking twice gives the same object.
    EXPECT_EQ(GLProgramState::getOrCreateWithGLProgram(p), GLProgramState::getOrCreateWithGLProgram(p));
}

}  // namespace
