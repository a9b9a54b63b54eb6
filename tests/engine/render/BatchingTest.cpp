// The renderer's batching and state: textures batched together, uniform
// values taken when a draw is recorded, blend state, state restored after
// custom commands. Drawn in the hidden test window and read back.
#include <gtest/gtest.h>

#include <vector>

#include "RenderTestUtil.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/Label.h"
#include "support/GLTestWindow.h"

using engine::BlendFunc;
using engine::Color4B;
using engine::GLProgram;
using engine::GLProgramState;
using engine::Mat4;
using engine::RefPtr;
using engine::Renderer;
using engine::Sprite;
using engine::Texture2D;
using rendertest::near;
using rendertest::same;
using rendertest::str;
using testsupport::GLTestWindow;

namespace {

const Color4B kRed{255, 0, 0, 255};
const Color4B kGreen{0, 255, 0, 255};
const Color4B kBlue{0, 0, 255, 255};
const Color4B kBlack{0, 0, 0, 255};

RefPtr<Texture2D> solid(Color4B c) {
    RefPtr<engine::Image> image = engine::Image::create();
    image->initWithRawData(&c.r, 4, 1, 1, 8, false);
    RefPtr<Texture2D> texture = Texture2D::createWithImage(image.get());
    texture->setAliasTexParameters();
    return texture;
}

Color4B imagePixel(engine::Image& image, int x, int y) {
    const unsigned char* p = image.getData() + (y * image.getWidth() + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Draws its colour uniform "u_color".
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 a_position;
layout(location = 2) in vec2 a_texCoord;
uniform mat4 CC_PMatrix;
out vec2 v_texCoord;
void main() {
    gl_Position = CC_PMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";
constexpr const char* kUniformColour = R"(#version 330 core
uniform vec4 u_color;
out vec4 fragColor;
void main() { fragColor = u_color; }
)";
// The texture as it is (a program of the game's own, no texture slots).
constexpr const char* kPlainTexture = R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D CC_Texture0;
out vec4 fragColor;
void main() { fragColor = texture(CC_Texture0, v_texCoord); }
)";

class BatchingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GLTestWindow::attach(320, 240, 320, 240)) GTEST_SKIP() << "no display for GL tests";
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        scene = nullptr;
        engine::Director::purge();
    }
    void frame() { engine::Director::getInstance()->mainLoop(); }
    Color4B at(int x, int y) { return GLTestWindow::readPixel(x, y); }
    Renderer* renderer() { return Renderer::getInstance(); }
    size_t drawCalls() { return renderer()->getDrawnBatches(); }
    // A sprite of a 1 x 1 texture covering size x size around (x, y).
    RefPtr<Sprite> addSprite(Texture2D* texture, float x, float y, float size,
                             engine::Node* parent = nullptr) {
        RefPtr<Sprite> s = Sprite::createWithTexture(texture);
        s->setPosition(x, y);
        s->setScale(size);
        (parent ? parent : scene.get())->addChild(s.get());
        return s;
    }

    RefPtr<engine::Scene> scene;
};

TEST_F(BatchingTest, InterleavedTexturesKeepOrderAndPicturesInOneDrawCall) {
    const Color4B colours[4] = {kRed, kGreen, kBlue, {255, 255, 0, 255}};
    std::vector<RefPtr<Texture2D>> textures;
    for (const Color4B& c : colours) textures.push_back(solid(c));
    // A staircase of overlapping squares, textures in turn: each one covers
    // the one before, so the order shows in the pixels.
    for (int i = 0; i < 12; ++i) addSprite(textures[i % 4].get(), 20.0f + 20.0f * i, 120, 30);
    frame();
    EXPECT_EQ(drawCalls(), 1u);
    // Square i covers 5 + 20i .. 35 + 20i: its centre shows it, its right
    // part lies under the next one.
    for (int i = 0; i < 12; ++i) {
        EXPECT_PRED2(same, at(20 + 20 * i, 120), colours[i % 4]) << "square " << i;
        const Color4B covered = i == 11 ? colours[i % 4] : colours[(i + 1) % 4];
        EXPECT_PRED2(same, at(30 + 20 * i, 120), covered)
            << "square " << i << ": " << str(at(30 + 20 * i, 120));
    }
}

TEST_F(BatchingTest, DrawCallsPerTextureCountProgramAndBlend) {
    struct Case {
        const char* name;
        int textures;     // distinct textures, in turn
        bool ownProgram;  // a program of the game's own (no texture slots)
        bool alternateBlend;
        size_t drawCalls;
    };
    const Case cases[] = {
        {"one texture", 1, false, false, 1},
        {"eight textures", 8, false, false, 1},
        // A ninth texture in turn finds the 8 slots taken: a batch per 8 sprites.
        {"nine textures", 9, false, false, 5},
        {"two textures, own program", 2, true, false, 40},
        {"one texture, blend in turn", 1, false, true, 40},
    };
    RefPtr<GLProgram> plain = GLProgram::createWithByteArrays(kVertex, kPlainTexture);
    ASSERT_TRUE(plain);
    std::vector<RefPtr<Texture2D>> textures;
    for (int i = 0; i < 9; ++i) textures.push_back(solid({static_cast<uint8_t>(20 * i), 100, 100, 255}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        for (int i = 0; i < 40; ++i) {
            RefPtr<Sprite> s = addSprite(textures[i % c.textures].get(), float(8 + (i % 20) * 16),
                                         float(8 + (i / 20) * 16), 8);
            if (c.ownProgram) s->setGLProgram(plain.get());
            if (c.alternateBlend && i % 2) s->setBlendFunc(BlendFunc::ADDITIVE);
        }
        frame();
        EXPECT_EQ(drawCalls(), c.drawCalls);
        EXPECT_PRED2(same, at(8, 8), (Color4B{0, 100, 100, 255})) << str(at(8, 8));
        EXPECT_PRED2(same, at(24, 8), (Color4B{static_cast<uint8_t>(c.textures > 1 ? 20 : 0), 100, 100, 255}))
            << str(at(24, 8));
        EXPECT_PRED2(same, at(8 + 16 * 8, 8),
                     (Color4B{static_cast<uint8_t>(8 % c.textures * 20), 100, 100, 255}))
            << str(at(136, 8));
    }
}

// Sprites whose program states hold values of their own, set on the state
// or on programs built apart from the same sources (as each object's
// damage flash is), go out in one call per texture and show each its own
// value; a program the variant cannot carry draws one call per value.
TEST_F(BatchingTest, StatesWithValuesOfTheirOwnBatchAndShowTheirOwnValues) {
    // The texture tinted by a colour and a scalar of its own.
    constexpr const char* kTint = R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform vec4 u_tint;
uniform float u_gain;
out vec4 fragColor;
void main() { fragColor = texture(CC_Texture0, v_texCoord) * u_tint * u_gain; }
)";
    // The same with its values in a matrix, which the variant does not carry.
    constexpr const char* kMatrixTint = R"(#version 330 core
in vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform mat4 u_tint;
out vec4 fragColor;
void main() { fragColor = u_tint * texture(CC_Texture0, v_texCoord); }
)";
    struct Case {
        const char* name;
        const char* fragment;
        bool programPerSprite;  // values on programs of their own
        int textures;
        size_t drawCalls;
    };
    const Case cases[] = {
        {"states of one program", kTint, false, 1, 1},
        {"a program per sprite", kTint, true, 1, 1},
        {"two textures in turn", kTint, false, 2, 12},
        {"values in a matrix", kMatrixTint, false, 1, 12},
    };
    const std::vector<RefPtr<Texture2D>> textures = {solid({255, 255, 255, 255}), solid({255, 255, 0, 255})};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene->removeAllChildren();
        RefPtr<GLProgram> shared = GLProgram::createWithByteArrays(kVertex, c.fragment);
        ASSERT_TRUE(shared);
        for (int i = 0; i < 12; ++i) {
            RefPtr<Sprite> s = addSprite(textures[i % c.textures].get(), float(12 + 24 * i), 120, 16);
            RefPtr<GLProgram> program =
                c.programPerSprite ? GLProgram::createWithByteArrays(kVertex, c.fragment) : shared;
            const float red = float(i) / 11.0f;
            RefPtr<GLProgramState> state = GLProgramState::create(program.get());
            if (c.fragment == kMatrixTint) {
                Mat4 m;  // identity but for red and blue
                m.m[0] = red;
                m.m[10] = 0.5f;
                state->setUniformMat4("u_tint", m);
            } else if (c.programPerSprite) {
                program->setUniformVec4("u_tint", red, 1, 0.5f, 1);
                program->setUniformFloat("u_gain", 1);
            } else {
                state->setUniformVec4("u_tint", red, 1, 0.5f, 1);
                state->setUniformFloat("u_gain", 1);
            }
            s->setGLProgramState(state.get());
        }
        frame();
        EXPECT_EQ(drawCalls(), c.drawCalls);
        for (int i = 0; i < 12; ++i) {
            // The texture (white, or yellow in turn) times (i / 11, 1, 0.5).
            const Color4B want{static_cast<uint8_t>(255.0f * float(i) / 11.0f + 0.5f), 255,
                               static_cast<uint8_t>(i % c.textures ? 0 : 128), 255};
            const Color4B got = at(12 + 24 * i, 120);
            EXPECT_TRUE(near(got, want, 3)) << "sprite " << i << ": " << str(got) << " want " << str(want);
        }
    }
}

TEST_F(BatchingTest, LabelsOfTwoSizesShareADrawCall) {
    const std::string font = engine::FontLibrary::getInstance()->getDefaultFontPath();
    if (font.empty()) GTEST_SKIP() << "no font";
    for (int i = 0; i < 10; ++i) {
        RefPtr<engine::Label> label =
            engine::Label::createWithTTF(engine::TTFConfig(font, i % 2 ? 24.0f : 12.0f), "Ag");
        ASSERT_TRUE(label);
        label->setPosition(float(20 + 30 * i), 120);
        scene->addChild(label.get());
    }
    frame();
    EXPECT_EQ(drawCalls(), 1u);
}

TEST_F(BatchingTest, TexturesAreUploadedWhenMade) {
    RefPtr<Texture2D> texture = solid(kRed);
    EXPECT_TRUE(texture->isUploaded());
}

// A draw of several textures leaves a later unit active; new pixels given to
// the texture of unit 0 afterwards land in it, not in the active unit's.
TEST_F(BatchingTest, PixelsGivenAfterADrawOfSeveralTexturesLandInTheirTexture) {
    const Color4B colours[3] = {kRed, kGreen, kBlue};
    std::vector<RefPtr<Texture2D>> textures;
    for (int i = 0; i < 3; ++i) {
        textures.push_back(solid(colours[i]));
        addSprite(textures.back().get(), 40.0f + 40.0f * i, 120, 30);
    }
    frame();
    ASSERT_EQ(drawCalls(), 1u);
    const Color4B white{255, 255, 255, 255};
    ASSERT_TRUE(textures[0]->updateWithData(&white.r, 0, 0, 1, 1));
    frame();
    EXPECT_PRED2(same, at(40, 120), white) << str(at(40, 120));
    EXPECT_PRED2(same, at(120, 120), kBlue) << str(at(120, 120));
}

// One program state drawn into two render textures in one frame, its value
// changed in between; the same with a value kept by the program itself.
TEST_F(BatchingTest, UniformValuesAreTakenWhenTheDrawIsRecorded) {
    RefPtr<GLProgram> program = GLProgram::createWithByteArrays(kVertex, kUniformColour);
    ASSERT_TRUE(program);
    RefPtr<Texture2D> white = solid({255, 255, 255, 255});
    for (bool programLevel : {false, true}) {
        SCOPED_TRACE(programLevel ? "program value" : "state value");
        RefPtr<GLProgramState> state = GLProgramState::create(program.get());
        RefPtr<Sprite> sprite = Sprite::createWithTexture(white.get());
        sprite->setAnchorPoint(engine::Vec2::ZERO);
        sprite->setScale(8);
        sprite->setGLProgramState(state.get());
        auto setColour = [&](float r, float g) {
            if (programLevel)
                program->setUniformVec4("u_color", r, g, 0, 1);
            else
                state->setUniformVec4("u_color", r, g, 0, 1);
        };
        RefPtr<engine::RenderTexture> first = engine::RenderTexture::create(8, 8);
        RefPtr<engine::RenderTexture> second = engine::RenderTexture::create(8, 8);
        setColour(1, 0);
        first->beginWithClear(0, 0, 0, 0);
        sprite->visit(renderer(), Mat4::IDENTITY, 0);
        first->end();
        setColour(0, 1);
        second->beginWithClear(0, 0, 0, 0);
        sprite->visit(renderer(), Mat4::IDENTITY, 0);
        second->end();
        frame();
        EXPECT_PRED2(same, imagePixel(*first->newImage(), 4, 4), kRed)
            << str(imagePixel(*first->newImage(), 4, 4));
        EXPECT_PRED2(same, imagePixel(*second->newImage(), 4, 4), kGreen);
    }
}

TEST_F(BatchingTest, StraightAlphaIntoATransparentRenderTextureKeepsItsAlpha) {
    RefPtr<engine::RenderTexture> rt = engine::RenderTexture::create(8, 8);
    RefPtr<engine::LayerColor> layer = engine::LayerColor::create(Color4B(255, 0, 0, 128), 8, 8);
    rt->beginWithClear(0, 0, 0, 0);
    layer->visit(renderer(), Mat4::IDENTITY, 0);
    rt->end();
    RefPtr<engine::Image> image = rt->newImage();
    ASSERT_TRUE(image);
    // Premultiplied as the texture's sprite expects: half red, alpha 128.
    EXPECT_PRED3(near, imagePixel(*image, 4, 4), (Color4B{128, 0, 0, 128}), 1)
        << str(imagePixel(*image, 4, 4));

    // Shown over black it is the same half red as the layer drawn directly.
    rt->setPosition(100, 100);
    rt->setScale(4);
    scene->addChild(rt.get());
    frame();
    EXPECT_PRED3(near, at(100, 100), (Color4B{128, 0, 0, 255}), 2) << str(at(100, 100));
}

TEST_F(BatchingTest, BlendEquationsAndSeparateAlpha) {
    // Source (50, 100, 40) over destination (100, 60, 200), factors ONE, ONE.
    const Color4B dst{100, 60, 200, 255}, src{50, 100, 40, 255};
    struct Case {
        const char* name;
        GLenum equation;
        Color4B expected;
    };
    const Case cases[] = {
        {"add", GL_FUNC_ADD, {150, 160, 240, 255}},
        {"subtract", GL_FUNC_SUBTRACT, {0, 40, 0, 0}},
        {"reverse subtract", GL_FUNC_REVERSE_SUBTRACT, {50, 0, 160, 0}},
        {"min", GL_MIN, {50, 60, 40, 255}},
        {"max", GL_MAX, {100, 100, 200, 255}},
    };
    RefPtr<Texture2D> below = solid(dst), above = solid(src);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<engine::RenderTexture> rt = engine::RenderTexture::create(8, 8);
        RefPtr<Sprite> a = Sprite::createWithTexture(below.get());
        RefPtr<Sprite> b = Sprite::createWithTexture(above.get());
        for (Sprite* s : {a.get(), b.get()}) {
            s->setAnchorPoint(engine::Vec2::ZERO);
            s->setScale(8);
        }
        a->setBlendFunc(BlendFunc::DISABLE);
        b->setBlendFunc(BlendFunc{GL_ONE, GL_ONE}.withEquation(c.equation));
        rt->beginWithClear(0, 0, 0, 0);
        a->visit(renderer(), Mat4::IDENTITY, 0);
        b->visit(renderer(), Mat4::IDENTITY, 0);
        rt->end();
        EXPECT_PRED3(near, imagePixel(*rt->newImage(), 4, 4), c.expected, 1)
            << str(imagePixel(*rt->newImage(), 4, 4));
    }

    // Alpha factors of their own: colour replaced, alpha kept from the target.
    RefPtr<engine::RenderTexture> rt = engine::RenderTexture::create(8, 8);
    RefPtr<Sprite> s = Sprite::createWithTexture(above.get());
    s->setAnchorPoint(engine::Vec2::ZERO);
    s->setScale(8);
    s->setBlendFunc(BlendFunc::separate(GL_ONE, GL_ZERO, GL_ZERO, GL_ONE));
    rt->beginWithClear(0, 0, 0, 0.5f);
    s->visit(renderer(), Mat4::IDENTITY, 0);
    rt->end();
    EXPECT_PRED3(near, imagePixel(*rt->newImage(), 4, 4), (Color4B{50, 100, 40, 128}), 1)
        << str(imagePixel(*rt->newImage(), 4, 4));
}

// A custom command that leaves GL in a mess, between two sprites.
class MessyNode : public engine::Node {
public:
    void draw(Renderer* renderer, const Mat4&, uint32_t) override {
        renderer->addCustomCommand(getGlobalZOrder(), [this] {
            glEnable(GL_SCISSOR_TEST);
            glScissor(0, 0, 1, 1);
            glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_FALSE);
            glEnable(GL_BLEND);
            glBlendFunc(GL_ZERO, GL_ONE);
            glBlendEquation(GL_FUNC_REVERSE_SUBTRACT);
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_NEVER, 0, 0xff);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_NEVER);
            glEnable(GL_CULL_FACE);
            glUseProgram(0);
            glActiveTexture(GL_TEXTURE3);
            glBindTexture(GL_TEXTURE_2D, 0);
            glGenVertexArrays(1, &_vao);
            glBindVertexArray(_vao);
            glBindBuffer(GL_ARRAY_BUFFER, 0);
            glDeleteVertexArrays(1, &_vao);
            ++ran;
        });
    }
    int ran = 0;

private:
    GLuint _vao = 0;
};

TEST_F(BatchingTest, StateIsRestoredAfterACustomCommand) {
    RefPtr<Texture2D> red = solid(kRed), green = solid(kGreen);
    addSprite(red.get(), 60, 120, 40);
    RefPtr<MessyNode> messy(new MessyNode());
    scene->addChild(messy.get());
    addSprite(green.get(), 160, 120, 40);  // the same program, after the mess
    RefPtr<engine::LayerColor> layer = engine::LayerColor::create(Color4B(0, 0, 255, 255), 40, 40);
    layer->setPosition(240, 100);
    scene->addChild(layer.get());
    frame();
    EXPECT_EQ(messy->ran, 1);
    EXPECT_PRED2(same, at(60, 120), kRed);
    EXPECT_PRED2(same, at(160, 120), kGreen) << str(at(160, 120));
    EXPECT_PRED2(same, at(260, 120), kBlue) << str(at(260, 120));
    // What the renderer tracks is in GL again.
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    GLint equation = 0;
    glGetIntegerv(GL_BLEND_EQUATION_RGB, &equation);
    EXPECT_EQ(equation, GL_FUNC_ADD);
}

}  // namespace
